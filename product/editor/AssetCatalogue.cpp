/*
 * Keeps one file record per catalogued box and opens each box at most once, on demand. The records
 * come from a generated table during static initialisation. A getter then spends its box's
 * once-flag on validating the file, making the box and handing its release to the interface
 * teardown. The outcome stays in a static slot per box, and a getter that finds its slot empty
 * answers the shared inert box.
 */
#include "product/editor/AssetCatalogue.h"

#include "framework/runtime/InterfaceTeardown.h"
#include "qm_asset_catalogue.h"

#include <array>
#include <memory>
#include <mutex>

namespace desk
{
namespace
{
static_assert (std::size (qm_generated::assetBoxRecords) == numAssetBoxes, "one record per catalogued box");

using Owners = std::array<std::unique_ptr<zq::box::BoxFileInfo>, numAssetBoxes>;

void registerAssetBox (Owners& owners, int index)
{
    const auto& record = qm_generated::assetBoxRecords[index];
    owners[static_cast<size_t> (index)] = std::make_unique<zq::box::BoxFileInfo> (
        zq::box::BoxFileInfo{record.relativePath, record.byteSize, record.md5Hex});
}

// The records' owners; the records go at process exit.
Owners& owners()
{
    static Owners all = []
    {
        Owners made;
        for (int i = 0; i < numAssetBoxes; ++i)
            registerAssetBox (made, i);
        return made;
    }();
    return all;
}

// Registered before the program's entry runs.
[[maybe_unused]] const bool registered = (owners(), true);

struct GetterState
{
    // Spent on the first request even when that request opens nothing, so a box released by the
    // teardown is not opened again.
    std::once_flag opened;
    juce::File file;
    bool valid = false;
    std::unique_ptr<zq::box::Box> box;
};

std::array<GetterState, numAssetBoxes>& getterStates()
{
    static std::array<GetterState, numAssetBoxes> states;
    return states;
}

// What every getter answers once the boxes are gone: no frames, no thread, nothing to stop.
zq::box::Box& inertBox()
{
    static zq::box::Box inert{juce::File()};
    return inert;
}
} // namespace

const zq::box::BoxFileInfo* getAssetBoxInfo (AssetBox box)
{
    const auto index = static_cast<int> (box);
    return index >= 0 && index < numAssetBoxes ? owners()[static_cast<size_t> (index)].get() : nullptr;
}

zq::box::Box& getAssetBox (AssetBox id)
{
    // Compared as a plain integer, so a value cast from outside the enumeration, below zero or
    // past the last box, gets the inert box and does not index the array.
    const auto index = static_cast<int> (id);
    if (index < 0 || index >= numAssetBoxes)
        return inertBox();
    auto& state = getterStates()[static_cast<size_t> (index)];
    std::call_once (state.opened,
                    [&state, id]
                    {
                        if (zq::InterfaceTeardown::hasRun())
                            return;
                        const auto* info = getAssetBoxInfo (id);
                        state.file = zq::box::getBoxFile (info);
                        state.valid = zq::box::isBoxFileValid (info);
                        // A box that fails validation is never opened.
                        auto box = std::make_unique<zq::box::Box> (state.valid ? state.file : juce::File());
                        // The teardown keeps a reference to the static slot, which outlives it.
                        // When add answers false, the new box dies with this lambda and the slot
                        // stays empty.
                        if (zq::InterfaceTeardown::add (zq::InterfaceTeardown::Stage::boxes,
                                                        [&state] { state.box.reset(); }))
                            state.box = std::move (box);
                    });
    return state.box != nullptr ? *state.box : inertBox();
}
} // namespace desk
