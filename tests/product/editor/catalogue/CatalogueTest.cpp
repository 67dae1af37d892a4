#include "product/editor/AssetCatalogue.h"
#include "product/editor/EditorAssetCheck.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using desk::AssetBox;

// One copy of the built boxes for the whole program (the box directory is set once per
// process), with the last box of the catalogue damaged by one flipped byte.
const juce::File& boxCopy()
{
    static qmtest::TemporaryFolder folder;
    static const bool made = []
    {
        if (!juce::File (QM_TEST_ASSET_BOX_DIR).copyDirectoryTo (folder.get()))
            return false;
        const auto damaged =
            folder.get().getChildFile (desk::getAssetBoxInfo (AssetBox::tolerances)->relativePath);
        juce::MemoryBlock bytes;
        if (!damaged.loadFileAsData (bytes))
            return false;
        static_cast<char*> (bytes.getData())[bytes.getSize() / 2] ^= 1;
        zq::box::setBoxDirectory (folder.get());
        return damaged.replaceWithData (bytes.getData(), bytes.getSize());
    }();
    EXPECT_TRUE (made);
    return folder.get();
}

TEST (AssetCatalogue, TheCheckFailsOnADamagedBoxAndPassesTheOthers)
{
    boxCopy();
    EXPECT_FALSE (EditorAssetCheck::checkAssets());
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto id = static_cast<AssetBox> (i);
        EXPECT_EQ (zq::box::isBoxFileValid (desk::getAssetBoxInfo (id)), id != AssetBox::tolerances)
            << desk::getAssetBoxFolder (id);
    }
    // The backgrounds decoded during the check are not kept for an editor that is not made.
    EXPECT_EQ (desk::getAssetBox (AssetBox::bg).getNumDecodedFrames(), 0);
}

TEST (AssetCatalogue, GettersHandOutOneBoxEach)
{
    boxCopy();
    auto& knob = desk::getAssetBox<AssetBox::n80Knob>();
    EXPECT_EQ (&knob, &desk::getAssetBox (AssetBox::n80Knob));
    EXPECT_EQ (knob.getNumFrames(), 101);
    EXPECT_NE (&knob, &desk::getAssetBox<AssetBox::s4000Knob>());
    // Both needles of a console draw from one box.
    EXPECT_EQ (&desk::getAssetBox<AssetBox::t88MeterNeedle>(),
               &desk::getAssetBox<AssetBox::t88MeterNeedle>());
}

// The tape's two level knobs look alike: two entries and two boxes over one file, so the check
// hashes it once, under one path.
TEST (AssetCatalogue, TheTwoTapeLevelEntriesShareOneFileAndKeepTwoBoxes)
{
    boxCopy();
    const auto* rec = desk::getAssetBoxInfo (AssetBox::tapeRecLevel);
    const auto* playback = desk::getAssetBoxInfo (AssetBox::tapePlaybackLevel);
    EXPECT_STREQ (playback->relativePath, rec->relativePath);
    EXPECT_EQ (playback->byteSize, rec->byteSize);
    EXPECT_FALSE (boxCopy().getChildFile ("tape").getChildFile ("playback_level").exists());
    auto& recBox = desk::getAssetBox<AssetBox::tapeRecLevel>();
    auto& playbackBox = desk::getAssetBox<AssetBox::tapePlaybackLevel>();
    EXPECT_NE (&recBox, &playbackBox);
    EXPECT_EQ (recBox.getFile(), playbackBox.getFile());
    EXPECT_EQ (playbackBox.getNumFrames(), recBox.getNumFrames());
    EXPECT_TRUE (playbackBox.getNumberedFrame (0).isValid());
}

TEST (AssetCatalogue, ADamagedBoxIsNeverOpened)
{
    boxCopy();
    auto& damaged = desk::getAssetBox<AssetBox::tolerances>();
    EXPECT_FALSE (damaged.hasFrameSlots());
    EXPECT_FALSE (damaged.getFrame ("on").isValid());
    EXPECT_EQ (damaged.getFile(), juce::File());
}

TEST (AssetCatalogue, AFileReplacedAfterItsCheckKeepsItsFirstAnswer)
{
    const auto* info = desk::getAssetBoxInfo (AssetBox::micPre);
    const auto file = boxCopy().getChildFile (info->relativePath);
    ASSERT_TRUE (zq::box::isBoxFileValid (info));
    ASSERT_TRUE (file.replaceWithText ("not a box"));
    EXPECT_TRUE (zq::box::isBoxFileValid (info));
}
} // namespace
