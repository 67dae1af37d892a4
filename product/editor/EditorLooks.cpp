#include "product/editor/EditorLooks.h"

#include "framework/runtime/InterfaceTeardown.h"
#include "framework/ui/box/ButtonLaF.h"
#include "framework/ui/box/FaderThumbLaF.h"
#include "framework/ui/box/KnobLaF.h"
#include "framework/ui/box/SwitchLaF.h"
#include "product/editor/AssetCatalogue.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace desk
{
namespace
{
enum class Kind
{
    knob,
    fader,
    switchType0,
    switchType2,
    button
};

// Never released: it must answer "gone" to a getter that runs after the teardown.
struct Looks
{
    std::map<std::pair<int, Kind>, std::unique_ptr<juce::LookAndFeel>> made;
    bool registered = false;
};

Looks& looks()
{
    static auto* instance = new Looks();
    return *instance;
}

// Decoded frames stay for the process: the looks never release their boxes' frames.
constexpr int neverRelease = -1;

std::unique_ptr<juce::LookAndFeel> make (AssetBox box, Kind kind)
{
    auto& assets = getAssetBox (box);
    switch (kind)
    {
        case Kind::knob:
            return std::make_unique<zq::box::KnobLaF> (assets, zq::box::Box::PreloadFrames::afterFirstRequest,
                                                       neverRelease);
        case Kind::fader:
            return std::make_unique<zq::box::FaderThumbLaF> (assets, zq::box::FaderThumbLaF::Options{});
        case Kind::switchType0:
            return std::make_unique<zq::box::SwitchLaF> (assets, 0, neverRelease);
        case Kind::switchType2:
            return std::make_unique<zq::box::SwitchLaF> (assets, 2, neverRelease);
        case Kind::button:
            return std::make_unique<zq::box::ButtonLaF> (assets, neverRelease);
    }
    return nullptr;
}

juce::LookAndFeel* get (AssetBox box, Kind kind)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& all = looks();
    if (zq::InterfaceTeardown::hasRun())
        return nullptr;
    if (!all.registered)
    {
        if (!zq::InterfaceTeardown::add (zq::InterfaceTeardown::Stage::productLooks,
                                         [] { looks().made.clear(); }))
            return nullptr;
        all.registered = true;
    }
    auto& slot = all.made[{static_cast<int> (box), kind}];
    if (slot == nullptr)
        slot = make (box, kind);
    return slot.get();
}
} // namespace

juce::LookAndFeel* getKnobLook (AssetBox box)
{
    return get (box, Kind::knob);
}

juce::LookAndFeel* getFaderLook (AssetBox box)
{
    return get (box, Kind::fader);
}

juce::LookAndFeel* getSwitchLook (AssetBox box, int type)
{
    return get (box, type == 2 ? Kind::switchType2 : Kind::switchType0);
}

juce::LookAndFeel* getButtonLook (AssetBox box)
{
    return get (box, Kind::button);
}
} // namespace desk
