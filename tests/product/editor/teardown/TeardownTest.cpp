#include "framework/runtime/InterfaceTeardown.h"
#include "product/editor/AssetCatalogue.h"
#include "product/editor/EditorAssetCheck.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using desk::AssetBox;

// The threads of this process named "box preload" (Linux names every thread in /proc).
int countPreloadThreads()
{
    int count = 0;
    for (const auto& task :
         juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "box preload")
            ++count;
    return count;
}

TEST (AssetTeardown, StopsEveryPreloadThreadAndMakesNothingAfterwards)
{
    zq::box::setBoxDirectory (juce::File (QM_TEST_ASSET_BOX_DIR));
    ASSERT_TRUE (EditorAssetCheck::checkAssets());

    // Boxes in the middle of preloading (the knobs and needles have many frames).
    std::vector<zq::box::Box*> boxes;
    for (auto id : {AssetBox::n80Knob, AssetBox::s4000Knob, AssetBox::t88Knob, AssetBox::tapeRecLevel,
                    AssetBox::tapeMeterNeedle, AssetBox::n80MeterNeedle})
    {
        auto& box = desk::getAssetBox (id);
        box.preloadFrames (zq::box::Box::PreloadFrames::immediately);
        boxes.push_back (&box);
    }
    desk::getAssetBox<AssetBox::tapeWheelsLeft>().preloadFrames (
        zq::box::Box::PreloadFrames::afterFirstRequest);
    // A thread takes its name once it runs.
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([] { return countPreloadThreads() >= 1; }));

    zq::InterfaceTeardown::run();
    // Every box's thread has finished its work when its box is gone; JUCE's threads are detached,
    // so the system thread itself may take a moment more to leave the process.
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([] { return countPreloadThreads() == 0; }, 2000));

    // Every getter now answers the inert box, also those never called before.
    auto& after = desk::getAssetBox<AssetBox::n80Knob>();
    EXPECT_NE (&after, boxes.front());
    EXPECT_EQ (&after, &desk::getAssetBox<AssetBox::bg>());
    EXPECT_FALSE (after.hasFrameSlots());
    after.preloadFrames (zq::box::Box::PreloadFrames::immediately);
    EXPECT_FALSE (after.hasFrameSlots());
}
} // namespace
