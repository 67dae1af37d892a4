/*
 * Four public getters funnel into get(), which looks in a cache keyed by box, kind and switch type
 * and calls make() on a miss. The first call to find the teardown not yet run registers a callback
 * that empties the cache, so no look is made without a step that destroys it. The cache owns the
 * looks: callers borrow the pointers, which dangle once that callback has run.
 */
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
#include <tuple>
#include <utility>

namespace desk
{
namespace
{
enum class Kind
{
    knob,
    fader,
    switchLook,
    button
};

// Never released: it must answer "gone" to a getter that runs after the teardown.
struct Looks
{
    // By box, kind and switch type (onOff for every kind but the switches).
    std::map<std::tuple<int, Kind, SwitchType>, std::unique_ptr<juce::LookAndFeel>> made;
    // Set only after the teardown accepts the callback, so a refused registration is tried again
    // on the next call.
    bool registered = false;
};

Looks& looks()
{
    static auto* instance = new Looks();
    return *instance;
}

// Decoded frames stay for the process: the looks never release their boxes' frames.
constexpr int neverRelease = -1;

std::unique_ptr<juce::LookAndFeel> make (AssetBox box, Kind kind, SwitchType type)
{
    auto& assets = getAssetBox (box);
    switch (kind)
    {
        case Kind::knob:
            return std::make_unique<zq::box::KnobLaF> (assets, zq::box::Box::PreloadFrames::afterFirstRequest,
                                                       neverRelease);
        case Kind::fader:
            return std::make_unique<zq::box::FaderThumbLaF> (assets, zq::box::FaderThumbLaF::Options{});
        case Kind::switchLook:
            return std::make_unique<zq::box::SwitchLaF> (assets, static_cast<int> (type), neverRelease);
        case Kind::button:
            return std::make_unique<zq::box::ButtonLaF> (assets, neverRelease);
    }
    return nullptr;
}

juce::LookAndFeel* get (AssetBox box, Kind kind, SwitchType type = SwitchType::onOff)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& all = looks();
    // Checked before the cache is touched, so a late getter cannot refill it after the callback
    // has cleared it.
    if (zq::InterfaceTeardown::hasRun())
        return nullptr;
    if (!all.registered)
    {
        if (!zq::InterfaceTeardown::add (zq::InterfaceTeardown::Stage::productLooks,
                                         [] { looks().made.clear(); }))
            return nullptr;
        all.registered = true;
    }
    // Indexing inserts a null slot for a new key, so null means not made yet. One box asked for
    // two switch types gets two separate looks.
    auto& slot = all.made[{static_cast<int> (box), kind, type}];
    if (slot == nullptr)
        slot = make (box, kind, type);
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

juce::LookAndFeel* getSwitchLook (AssetBox box, SwitchType type)
{
    return get (box, Kind::switchLook, type);
}

juce::LookAndFeel* getButtonLook (AssetBox box)
{
    return get (box, Kind::button);
}
} // namespace desk
