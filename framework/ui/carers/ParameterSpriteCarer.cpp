/*
 * Shows a parameter's index as a sprite frame, reading the index through the setup and doing
 * nothing while the setup or the parameter is absent.
 */
#include "framework/ui/carers/ParameterSpriteCarer.h"

#include "framework/plugin/PluginSetup.h"

namespace zq
{
ParameterSpriteCarer::ParameterSpriteCarer (PluginCore& coreToUse, const ParameterId& id,
                                            box::SpriteComponent& spriteToCare)
    : SingleParameterWidgetCarer (coreToUse, id)
    , sprite (spriteToCare)
{
}

void ParameterSpriteCarer::setInverted (bool shouldBeInverted)
{
    if (inverted == shouldBeInverted)
        return;
    inverted = shouldBeInverted;
    update();
}

void ParameterSpriteCarer::updateContent (const juce::var&)
{
    auto* setup = core.getSetup();
    if (setup == nullptr || getParameter() == nullptr)
        return;
    const auto index = setup->getParameterIndex (parameterId);
    const auto frames = sprite.getNumFrames();
    // With 4 frames, index 6 gives frame 3 and index -1 gives frame 0; inverted, they give 0 and
    // 3.
    auto frame = index < 0 ? 0 : (index < frames ? index : frames - 1);
    if (inverted)
        frame = frames - 1 - frame;
    // A sprite without frames ignores every frame.
    sprite.setFrame (frame);
}
} // namespace zq
