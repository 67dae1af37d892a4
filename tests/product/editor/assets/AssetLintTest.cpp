// The generated boxes against the editor's layout: sizes typed here from the panel rectangles,
// not read from the generator, so a generator that drifts from the layout fails.
#include "framework/ui/box/PngDecoding.h"
#include "product/editor/AssetCatalogue.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Selects the frame names a box must contain and their scale. Needles and reels are checked at
// scale 1, the other kinds at scale 2.
enum class Kind
{
    knob,
    fader,
    key,    // "off", "on" and their "_over"
    toggle, // "down", "up" and their "_over"
    button, // "normal", "over", "pressed", "disabled"
    twoFrames,
    needle,
    reel,
    backgrounds,
    scribble
};

// Width and height are in layout units, which expectFrame multiplies by the scale: a key of 89 x
// 29 needs images of 178 x 58 pixels. The scribble and background rows leave them at 0, because
// the switch below checks those boxes with rules of their own.
struct Expected
{
    const char* folder;
    Kind kind;
    int width, height;
    // Compared for each kind, so boxes whose frames have words as names must report 0 here.
    int frames; // numbered frames (knobs, lamps, faces, needles, reels)
};

// Row i is compared with asset box i, so the order must match desk::AssetBox, and a new box needs
// its row at the same position.
const Expected expected[] = {
    {"scribble", Kind::scribble, 0, 0, 0},
    {"bg", Kind::backgrounds, 0, 0, 0},
    {"mic_pre", Kind::key, 89, 29, 0},
    {"n80/fader", Kind::fader, 39, 48, 0},
    {"n80/knob", Kind::knob, 75, 76, 101},
    {"n80/meter/input/bg", Kind::twoFrames, 133, 64, 2},
    {"n80/meter/input/ppm/led", Kind::twoFrames, 30, 26, 2},
    {"n80/meter/input/ppm/sw", Kind::key, 68, 28, 0},
    {"n80/meter/input/vu/led", Kind::twoFrames, 30, 26, 2},
    {"n80/meter/input/vu/sw", Kind::key, 68, 28, 0},
    {"n80/meter/needle", Kind::needle, 133, 64, 257},
    {"n80/meter/output/bg", Kind::twoFrames, 133, 64, 2},
    {"n80/meter/output/ppm/led", Kind::twoFrames, 30, 26, 2},
    {"n80/meter/output/ppm/sw", Kind::key, 68, 28, 0},
    {"n80/meter/output/vu/led", Kind::twoFrames, 30, 26, 2},
    {"n80/meter/output/vu/sw", Kind::key, 68, 28, 0},
    {"n80/model", Kind::button, 89, 29, 0},
    {"on", Kind::key, 89, 29, 0},
    {"s4000/fader", Kind::fader, 39, 48, 0},
    {"s4000/knob", Kind::knob, 75, 76, 101},
    {"s4000/meter/input/bg", Kind::twoFrames, 140, 76, 2},
    {"s4000/meter/input/ppm", Kind::key, 68, 28, 0},
    {"s4000/meter/input/vu", Kind::key, 68, 28, 0},
    {"s4000/meter/needle", Kind::needle, 140, 76, 257},
    {"s4000/meter/output/bg", Kind::twoFrames, 140, 76, 2},
    {"s4000/meter/output/ppm", Kind::key, 68, 28, 0},
    {"s4000/meter/output/vu", Kind::key, 68, 28, 0},
    {"s4000/model", Kind::button, 89, 29, 0},
    {"t88/fader", Kind::fader, 39, 48, 0},
    {"t88/knob", Kind::knob, 61, 57, 101},
    {"t88/meter/input/bg", Kind::twoFrames, 140, 76, 2},
    {"t88/meter/input/ppm", Kind::key, 68, 28, 0},
    {"t88/meter/input/vu", Kind::key, 68, 28, 0},
    {"t88/meter/needle", Kind::needle, 140, 76, 257},
    {"t88/meter/output/bg", Kind::twoFrames, 140, 76, 2},
    {"t88/meter/output/ppm", Kind::key, 68, 28, 0},
    {"t88/meter/output/vu", Kind::key, 68, 28, 0},
    {"t88/model", Kind::button, 89, 29, 0},
    {"tape/bias", Kind::knob, 71, 71, 2},
    {"tape/link/led", Kind::twoFrames, 27, 27, 2},
    {"tape/link/sw", Kind::toggle, 25, 30, 0},
    {"tape/meter/bg", Kind::twoFrames, 132, 68, 2},
    {"tape/meter/needle", Kind::needle, 132, 68, 257},
    {"tape/meter/mode/ppm", Kind::key, 65, 22, 0},
    {"tape/meter/mode/vu", Kind::key, 65, 22, 0},
    {"tape/meter/source/in", Kind::key, 65, 22, 0},
    {"tape/meter/source/out", Kind::key, 65, 22, 0},
    {"tape/playback_level", Kind::knob, 80, 80, 101},
    {"tape/power/led", Kind::twoFrames, 26, 26, 2},
    {"tape/power/sw", Kind::toggle, 32, 44, 0},
    {"tape/rec_level", Kind::knob, 80, 80, 101},
    {"tape/tape_speed", Kind::knob, 71, 71, 3},
    {"tape/wheels/left", Kind::reel, 304, 199, 36},
    {"tape/wheels/right", Kind::reel, 294, 199, 36},
    {"tape/wow", Kind::knob, 71, 71, 101},
    {"tolerances", Kind::key, 89, 29, 0},
};

// The folder comes from a macro that the build has to define.
juce::File assetFolder()
{
    return juce::File (QM_TEST_ASSET_BOX_DIR);
}

void expectFrame (zq::box::Box& box, const juce::String& name, int width, int height, int scale)
{
    const auto& frame = box.getFrame (name);
    // ASSERT leaves only this helper, so after a missing frame the caller still goes on to the
    // next name and reports all that are absent.
    ASSERT_TRUE (frame.isValid()) << name;
    EXPECT_EQ (frame.getScale(), scale) << name;
    EXPECT_EQ (frame.getImage().getWidth(), width * scale) << name;
    EXPECT_EQ (frame.getImage().getHeight(), height * scale) << name;
}

// Demands that each pixel is fully transparent or fully opaque, so a hit test on the image has no
// half covered edge to decide about. Counting first gives one failure per image instead of one per
// pixel.
void expectBinaryAlpha (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int partial = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = pixels.getPixelColour (x, y).getAlpha();
            partial += a != 0 && a != 255 ? 1 : 0;
        }
    EXPECT_EQ (partial, 0);
}

TEST (AssetLint, EveryBoxHoldsWhatItsWidgetsDraw)
{
    // Must stop the test on a mismatch, since the loop indexes `expected` with the box number and
    // would read past its end if rows were missing.
    ASSERT_EQ (std::size (expected), static_cast<size_t> (desk::numAssetBoxes));
    juce::int64 total = 0;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.folder);
        EXPECT_STREQ (desk::getAssetBoxFolder (static_cast<desk::AssetBox> (i)), e.folder);
        const auto* info = desk::getAssetBoxInfo (static_cast<desk::AssetBox> (i));
        // `info` is dereferenced from here on, so a missing record has to end the test.
        ASSERT_NE (info, nullptr);
        const auto md5 = juce::String (info->md5Hex);
        // The playback level's knob is the rec level's: its record names that entry's file.
        const juce::String fileFolder = static_cast<desk::AssetBox> (i) == desk::AssetBox::tapePlaybackLevel
                                            ? "tape/rec_level"
                                            : e.folder;
        // The file name is the MD5 of the content, so changed content also means a changed path.
        // Together with the size and the hash computed from the file below, a record, name or file
        // that is out of step with the others is found.
        EXPECT_EQ (juce::String (info->relativePath), fileFolder + "/" + md5 + ".box");
        const auto file = assetFolder().getChildFile (info->relativePath);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getSize(), info->byteSize);
        EXPECT_EQ (juce::MD5 (file).toHexString(), md5);
        EXPECT_TRUE (md5.containsOnly ("0123456789abcdef") && md5.length() == 32);
        // The file shared by the rec level and the playback level is added twice, so the sum can
        // be larger than what is on disk.
        total += file.getSize();

        zq::box::Box box (file);
        // Frames with names such as "vthumb" or "_hit_test" are not part of this count: a fader
        // has both and still expects 0.
        EXPECT_EQ (box.getNumFrames(), e.frames);
        switch (e.kind)
        {
            case Kind::knob:
            case Kind::twoFrames:
                // Numbered frames are named "0" up to the count minus one, so a gap in the
                // numbering fails even when the count is right.
                for (int k = 0; k < box.getNumFrames(); ++k)
                    expectFrame (box, juce::String (k), e.width, e.height, 2);
                break;
            case Kind::needle:
            case Kind::reel:
                for (int k = 0; k < box.getNumFrames(); ++k)
                    expectFrame (box, juce::String (k), e.width, e.height, 1);
                if (e.kind == Kind::reel)
                {
                    expectFrame (box, "_hit_test", e.width, e.height, 1);
                    expectBinaryAlpha (box.getHitTestImage().getImage());
                    // Row 99 is the middle of the 199 rows, so this point is the centre of the
                    // image, for example (152, 99) on the left reel. The point near the corner
                    // must miss, which shows that the mask follows a shape and does not fill the
                    // rectangle.
                    EXPECT_TRUE (box.getHitTestImage().hitTest (e.width / 2, 99));
                    EXPECT_FALSE (box.getHitTestImage().hitTest (2, 2));
                }
                break;
            case Kind::fader:
                expectFrame (box, "vthumb", e.width, e.height, 2);
                expectFrame (box, "_hit_test", e.width, e.height, 2);
                expectBinaryAlpha (box.getHitTestImage().getImage());
                break;
            case Kind::key:
            case Kind::toggle:
            {
                const bool key = e.kind == Kind::key;
                // Two states with two variants each make four frames, for a key "off", "off_over",
                // "on" and "on_over". The empty variant gives the plain state name.
                for (const char* state : {key ? "off" : "down", key ? "on" : "up"})
                    for (const char* variant : {"", "_over"})
                        expectFrame (box, juce::String (state) + variant, e.width, e.height, 2);
                break;
            }
            case Kind::button:
                for (const char* state : {"normal", "over", "pressed", "disabled"})
                    expectFrame (box, state, e.width, e.height, 2);
                break;
            case Kind::backgrounds:
                // The three console backgrounds share one size, 1800 x 1040 pixels at scale 2, and
                // the tape's is narrower at the same height.
                for (const char* name : {"n80", "s4000", "t88"})
                    expectFrame (box, name, 900, 520, 2);
                expectFrame (box, "tape", 598, 520, 2);
                break;
            case Kind::scribble:
            {
                const auto& start = box.getFrame ("tape_start");
                const auto& mid = box.getFrame ("tape_mid");
                const auto& end = box.getFrame ("tape_end");
                // Checked before the sizes are compared, since the heights of absent pieces would
                // say nothing.
                ASSERT_TRUE (start.isValid() && mid.isValid() && end.isValid());
                // The three pieces need the same height to join without a step.
                EXPECT_EQ (mid.getHeight(), start.getHeight());
                EXPECT_EQ (end.getHeight(), start.getHeight());
                EXPECT_GE (mid.getExactBounds().getWidth(), 2.0f);
                const auto typeface = box.getTypeface ("Marker Felt Thin");
                ASSERT_NE (typeface, nullptr);
                // A typeface can load and still have no usable glyphs. Six characters at height 20
                // that measure more than 20 wide show that the letters have real widths.
                EXPECT_GT (juce::Font (typeface).withHeight (20.0f).getStringWidthFloat ("Take 2"), 20.0f);
                break;
            }
        }
    }
    EXPECT_LE (total, 60 * 1024 * 1024);
}
} // namespace

// Every frame the editor draws comes out of the box as libpng alone would decode it.
TEST (AssetLint, EveryFrameDecodesAsLibpngDecodesIt)
{
    int frames = 0;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto* info = desk::getAssetBoxInfo (static_cast<desk::AssetBox> (i));
        SCOPED_TRACE (info->relativePath);
        zq::box::Box box (juce::File (QM_TEST_ASSET_BOX_DIR).getChildFile (info->relativePath));
        // The box file is a ZIP archive and is opened twice: `box` supplies the bytes and
        // `archive` the entry count and names. This relies on an entry index meaning the same in
        // both.
        juce::ZipFile archive (juce::File (QM_TEST_ASSET_BOX_DIR).getChildFile (info->relativePath));
        for (int entry = 0; entry < archive.getNumEntries(); ++entry)
        {
            const auto bytes = box.readEntry (entry);
            // Entries are chosen by their first bytes and not by name, so other content, such as a
            // font, is passed over.
            if (!zq::box::startsLikePng (bytes.getData(), bytes.getSize()))
                continue;
            SCOPED_TRACE (archive.getEntry (entry)->filename);
            const auto fast = zq::box::decodePng (bytes.getData(), bytes.getSize());
            const auto reference = zq::box::decodePngWithLibpng (bytes.getData(), bytes.getSize());
            ASSERT_TRUE (fast.isValid());
            // Bounds and format are asserted before any pixel is read, because the row comparison
            // takes its width and pixel stride from `a` alone and would read beyond a smaller `b`.
            // A reference that failed to decode is caught here too, as its empty bounds differ
            // from those of a valid image.
            ASSERT_EQ (fast.getBounds(), reference.getBounds());
            ASSERT_EQ (fast.getFormat(), reference.getFormat());
            const juce::Image::BitmapData a (fast, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
            // Rows are compared one at a time, over width times pixel stride bytes, because a row
            // may be followed by padding whose content is not defined.
            for (int y = 0; y < a.height; ++y)
                ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y),
                                        static_cast<size_t> (a.width * a.pixelStride)),
                           0)
                    << "row " << y;
            ++frames;
        }
    }
    // Without this, the test would also pass if the PNG check had skipped all entries. More frames
    // than boxes means that a good number were really compared.
    EXPECT_GT (frames, desk::numAssetBoxes);
}
