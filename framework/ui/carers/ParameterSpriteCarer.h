#pragma once

#include "framework/ui/box/SpriteComponent.h"
#include "framework/ui/carers/SingleParameterWidgetCarer.h"

namespace zq
{
// Shows a parameter's index value as a frame of a sprite (meter faces, indicator lamps): frame i
// for index i, clamped to the sprite's frames, or counted from the last frame when inverted. The
// sprite is referenced, not owned. Message thread.
class ParameterSpriteCarer : public SingleParameterWidgetCarer
{
public:
    ParameterSpriteCarer (PluginCore& core, const ParameterId& id, box::SpriteComponent& sprite);

    // Refreshes the sprite at once when the flag changes.
    void setInverted (bool shouldBeInverted);
    bool isInverted() const noexcept { return inverted; }

    void updateContent (const juce::var&) override;

private:
    box::SpriteComponent& sprite;
    bool inverted = false;
};
} // namespace zq
