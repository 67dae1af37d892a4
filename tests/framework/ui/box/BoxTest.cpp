/*
 * Writes small ZIP archives of PNG frames and typefaces into temporary folders, opens each as a
 * Box and checks what it hands back. Frames carry a tag in their red channel, so a test can tell
 * which entry was drawn; other pictures are held against what JUCE's own PNG reader makes of the
 * same bytes. Helpers near the tests build art, damage it, and start threads at one moment for the
 * preload and decoding tests. The file validation test runs its steps in a fixed order, because
 * the box folder and the answers per path last for the whole program. The last test compares two
 * decoders byte for byte.
 */
#include "framework/ui/box/Box.h"

#include "framework/ui/box/BoxFiles.h"
#include "framework/ui/box/KnobLaF.h"
#include "framework/ui/box/PngDecoding.h"
#include "tests/framework/ui/box/BoxFixture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using zq::box::Box;

namespace
{
// One row of the naming table: an entry name and what the box must read out of it.
struct EntryNameCase
{
    const char* entry;
    const char* frameName; // nullptr: the entry is no frame
    int scale;
    bool numbered;
};

// Each row is written as the only entry of its own box, so the frame list must hold exactly the
// name the row expects, or no frame at all.
TEST (Box, EntryNamesGiveFramesScalesAndNumbers)
{
    const EntryNameCase cases[] = {
        {"normal@2x.png", "normal", 2, false},
        {"Over@1x.PNG", "Over", 1, false},
        {"12@1x.png", "12", 1, true},
        {"007@2x.png", "007", 2, true},
        {"@2x.png", "", 2, false},        // an empty name is no numbered frame
        {"thumb.png", "thumb", 1, false}, // no density: pixel for point
        {"a.b@2x.png", "a.b", 2, false},
        {"on_over@2x.png.RC4", "on_over", 2, false},
        {"notes.txt", nullptr, 0, false},
        {"Face.typeface", nullptr, 0, false},
    };
    qmtest::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        // A fresh name for each row keeps one row from reading the archive of another.
        const auto file = folder.file (juce::Uuid().toString() + ".box");
        auto bytes = qmtest::png (4, 6, juce::Colours::white);
        // The bytes must match the name: an entry ending in .rc4 is deciphered on reading,
        // whatever the case of the letters, so a plain PNG under such a name would not decode.
        if (juce::String (c.entry).endsWithIgnoreCase (".rc4"))
            bytes = qmtest::enciphered (bytes);
        qmtest::writeBox (file, {{c.entry, bytes}});
        Box box (file);
        // The bytes are a proper PNG even in these rows, so it is the entry name alone that keeps
        // them from becoming frames.
        if (c.frameName == nullptr)
        {
            EXPECT_FALSE (box.hasFrameSlots());
            continue;
        }
        EXPECT_EQ (box.getFrameNames(), juce::StringArray (c.frameName));
        const auto& frame = box.getFrame (c.frameName);
        ASSERT_TRUE (frame.isValid());
        EXPECT_EQ (frame.getScale(), c.scale);
        // Width is given in points, not pixels: the 4 pixel wide picture is 4 points at scale 1
        // and 2 points at scale 2.
        EXPECT_EQ (frame.getWidth(), 4 / c.scale);
        EXPECT_EQ (box.getNumFrames(), c.numbered ? 1 : 0);
    }
}

// Numbered frames are matched by value and not by spelling: "5" and "05" are both number 5, so
// they fill one slot, and the entry written last, tag 2, is the one kept.
TEST (Box, LaterEntryOfOneNameWins)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("a.box");
    qmtest::writeBox (file, {{"normal@1x.png", qmtest::png (10, 10, juce::Colours::red)},
                             {"normal@2x.png", qmtest::png (20, 20, juce::Colours::red)},
                             {"5@1x.png", qmtest::taggedPng (2, 2, 1)},
                             {"05@1x.png", qmtest::taggedPng (2, 2, 2)}});
    Box box (file);
    EXPECT_EQ (box.getFrame ("normal").getScale(), 2);
    EXPECT_EQ (box.getNumFrames(), 1);
    EXPECT_EQ (qmtest::tagAt (box.getNumberedFrame (0).getImage(), 0, 0), 2);
}

// The index is a position in the sorted numbers, not the number itself: entries 3, 1 and 7 become
// indexes 1, 0 and 2. "normal" has no number, so it takes no index.
TEST (Box, NumberedFramesRunInAscendingOrderWithGapsClosed)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("n.box");
    qmtest::writeBox (file, {{"3@1x.png", qmtest::taggedPng (2, 2, 3)},
                             {"normal@1x.png", qmtest::taggedPng (2, 2, 99)},
                             {"1@1x.png", qmtest::taggedPng (2, 2, 1)},
                             {"7@1x.png", qmtest::taggedPng (2, 2, 7)}});
    Box box (file);
    ASSERT_EQ (box.getNumFrames(), 3);
    const int expected[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (qmtest::tagAt (box.getNumberedFrame (i).getImage(), 0, 0), expected[i]);
    // Indexes just outside both ends, 0 to 2 being in range, give an invalid frame instead of
    // failing.
    EXPECT_FALSE (box.getNumberedFrame (-1).isValid());
    EXPECT_FALSE (box.getNumberedFrame (3).isValid());
    // Addresses are compared, because a miss returns a reference to one shared empty frame and not
    // a new one for each call.
    EXPECT_EQ (&box.getNumberedFrame (3), &Box::getEmptyFrame());
    EXPECT_EQ (&box.getFrame ("absent"), &Box::getEmptyFrame());
}

TEST (Box, EncipheredEntriesAreReadThroughTheBoxKey)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("c.box");
    // Only the first three bytes are given; the language sets the other thirteen to zero.
    const std::uint8_t otherKey[16] = {1, 2, 3};
    qmtest::writeBox (file,
                      {{"normal@2x.png.rc4", qmtest::enciphered (qmtest::taggedPng (8, 8, 5))},
                       {"wrongkey@1x.png.rc4", qmtest::enciphered (qmtest::taggedPng (8, 8, 5), otherKey)},
                       {"plain@1x.png", qmtest::taggedPng (8, 8, 6)}});
    Box box (file);
    const auto& frame = box.getFrame ("normal");
    ASSERT_TRUE (frame.isValid());
    EXPECT_EQ (frame.getScale(), 2);
    EXPECT_EQ (qmtest::tagAt (frame.getImage(), 1, 1), 5);
    // The name stored with the image drops the .rc4 ending but keeps the density, so it reads the
    // same as for a plain entry.
    EXPECT_EQ (frame.getImage().getProperties()->getWithDefault ("file_name", {}).toString(),
               "normal@2x.png");
    // Deciphering with a key other than the one used for writing gives noise, which no PNG reader
    // accepts, so the frame comes back invalid while its neighbours still decode.
    EXPECT_FALSE (box.getFrame ("wrongkey").isValid());
    EXPECT_EQ (qmtest::tagAt (box.getFrame ("plain").getImage(), 1, 1), 6);
}

// Makes a typeface with a single glyph and one kerning pair and writes it in JUCE's own
// CustomTypeface format, the content the tests store under a .typeface entry.
juce::MemoryBlock serialisedTypeface()
{
    juce::CustomTypeface typeface;
    typeface.setCharacteristics ("Test Face", 0.8f, false, false, ' ');
    juce::Path glyph;
    glyph.addRectangle (0.0f, -0.7f, 0.5f, 0.7f);
    typeface.addGlyph ('A', glyph, 0.6f);
    typeface.addKerningPair ('A', 'A', -0.1f);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    typeface.writeToStream (out);
    return bytes;
}

// A frame of several colours and alphas, as the art tools write them.
juce::Image smallFrameImage()
{
    // Alpha falls by 50 for each column, giving 255, 205, 155, 105 and 55, so the picture holds
    // one opaque column and four translucent ones. JUCE keeps ARGB pixels premultiplied, which can
    // round the colours set here; tests therefore compare with a decoded copy and not with this
    // formula.
    juce::Image image (juce::Image::ARGB, 5, 4, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y,
                              juce::Colour (static_cast<juce::uint8> (40 * x),
                                            static_cast<juce::uint8> (60 * y), 200,
                                            static_cast<juce::uint8> (255 - 50 * x)));
    return image;
}

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return bytes;
}

// A box of one frame entry, named after the case.
juce::File oneFrameBox (const qmtest::TemporaryFolder& folder, const char* caseName, const char* entry,
                        const juce::MemoryBlock& bytes)
{
    // The case name becomes the file name, so cases sharing a folder need distinct names: writeBox
    // deletes a file that is already there.
    const auto file = folder.file (juce::String (caseName) + ".box");
    qmtest::writeBox (file, {{entry, bytes}});
    return file;
}

// Compares colours pixel by pixel, after size and format, so that neither image is read out of
// range. A valid image never equals an empty one, which the damage test relies on.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Computes the CRC-32 that PNG chunks carry, one bit at a time and without a table.
juce::uint32 crc32Of (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask: a bit of 1 gives 0xffffffff and applies
        // the polynomial, a bit of 0 gives 0 and leaves only the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with one byte of the named chunk's data changed and the chunk's checksum made to match:
// damage that no checksum test sees.
juce::MemoryBlock withResealedChunk (juce::MemoryBlock png, const char* type, size_t dataOffset,
                                     juce::uint8 value)
{
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    // Chunks start after the 8 byte signature. Each takes 4 bytes of length, 4 of type, the data
    // and 4 of checksum, so at least 12 bytes must remain before a length and type are read.
    for (size_t at = 8; at + 12 <= png.getSize();)
    {
        const auto length = static_cast<size_t> (juce::ByteOrder::bigEndianInt (bytes + at));
        // A chunk of the right type but too short for the offset is passed over, so the write
        // stays inside the chunk's data.
        if (std::memcmp (bytes + at + 4, type, 4) == 0 && dataOffset < length)
        {
            bytes[at + 8 + dataOffset] = value;
            // The checksum covers the type and the data but not the length field, hence the start
            // at 4 and the 4 extra bytes.
            const auto crc = crc32Of (bytes + at + 4, length + 4);
            // PNG stores the checksum with its highest byte first: the shifts are 24, 16, 8 and 0.
            for (int i = 0; i < 4; ++i)
                bytes[at + 8 + length + static_cast<size_t> (i)] =
                    static_cast<juce::uint8> (crc >> (24 - 8 * i));
            return png;
        }
        at += length + 12;
    }
    // Reaching this point marks the running test as failed, but it goes on with the unchanged
    // bytes.
    ADD_FAILURE() << "no " << type << " chunk";
    return png;
}

// Every case makes one damaged file, which then goes through the same steps: open, preload, ask
// for each frame and typeface, draw. A frame may come back valid only if it shows the picture the
// case allows.
TEST (Box, DamagedBoxesDrawNothingAndCrashNothing)
{
    qmtest::TemporaryFolder folder;
    const auto good = folder.file ("good.box");
    qmtest::writeBox (good, {{"1@1x.png", qmtest::png (20, 20, juce::Colours::red)},
                             {"2@1x.png", qmtest::png (20, 20, juce::Colours::red)},
                             {"Face.typeface", serialisedTypeface()}});
    // These bytes are cut in half for the truncated case. A ZIP keeps its directory at the end, so
    // the first half has entries but no list of them.
    juce::MemoryBlock whole;
    good.loadFileAsData (whole);

    juce::MemoryBlock garbage (4000);
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    juce::Random random (7);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    auto garbledTypeface = serialisedTypeface();
    // XOR with a value other than zero is sure to change the byte, here in the middle of the
    // stream.
    static_cast<char*> (garbledTypeface.getData())[garbledTypeface.getSize() / 2] ^= 0x5a;

    // Frames of one real PNG, each damaged in its own way: a flip of one byte at every offset
    // (several flips each), and damage inside chunks whose checksums still match.
    const auto intactPng = pngOf (smallFrameImage());
    // The reference is the decoded PNG and not the drawn image, since a trip through the file may
    // round premultiplied colours.
    juce::MemoryInputStream intactStream (intactPng, false);
    const auto intactFrame = juce::PNGImageFormat().decodeImage (intactStream);
    qmtest::BoxEntries flipped;
    // The three masks change all bits, bit 5 and the lowest bit of a byte. In a chunk type bit 5
    // is the letter case, where PNG keeps its property flags, so that flip can turn a required
    // chunk into one a reader may skip.
    for (const juce::uint8 flip : {0xff, 0x20, 0x01})
        for (size_t offset = 0; offset < intactPng.getSize(); ++offset)
        {
            auto bytes = intactPng;
            static_cast<juce::uint8*> (bytes.getData())[offset] ^= flip;
            // The running count serves as the name, so every damaged copy is a numbered frame and
            // the loop over indexes reaches it.
            flipped.push_back ({juce::String (flipped.size()) + "@1x.png", bytes});
        }
    qmtest::BoxEntries cutShort;
    // Lengths run from 1 to one byte short of the whole. The case that uses these allows no
    // picture, so even a PNG missing just its last byte must stay invalid.
    for (size_t length = 1; length < intactPng.getSize(); ++length)
        cutShort.push_back (
            {juce::String (length) + "@1x.png", juce::MemoryBlock (intactPng.getData(), length)});
    qmtest::BoxEntries resealed;
    // Offsets count from the start of the chunk's data. In IHDR the width is bytes 0 to 3, highest
    // first, so 0x7f at offset 0 turns the width 5 into 0x7f000005, and 0 at offset 3 turns it
    // into 0.
    const struct
    {
        const char* type;
        size_t offset;
        juce::uint8 value;
    } reseals[] = {
        {"IHDR", 0, 0x7f},  // width beyond any frame
        {"IHDR", 3, 0},     // width 0
        {"IHDR", 8, 3},     // no such bit depth
        {"IHDR", 9, 5},     // no such colour type
        {"IHDR", 12, 7},    // no such interlace method
        {"IDAT", 0, 0x00},  // no zlib header
        {"IDAT", 4, 0x5a},  // a damaged deflate stream
        {"IDAT", 12, 0x5a}, // the zlib checksum no longer matches
    };
    for (const auto& r : reseals)
        resealed.push_back ({juce::String (resealed.size()) + "@1x.png",
                             withResealedChunk (intactPng, r.type, r.offset, r.value)});

    // One way to spoil a file: make writes it to the path it is given. When allowed is left out it
    // is an empty image, which no decoded frame can match.
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        juce::Image allowed = {}; // a frame may decode only to this picture (damage it skips)
    };
    // The functions capture the buffers above by reference, so those must live until the loop
    // below has run.
    const Case cases[] = {
        {"one flipped byte at every offset of a real frame",
         [&] (const juce::File& f) { qmtest::writeBox (f, flipped); }, intactFrame},
        {"a real frame cut short at every length",
         [&] (const juce::File& f) { qmtest::writeBox (f, cutShort); }},
        {"damaged chunks with matching checksums",
         [&] (const juce::File& f) { qmtest::writeBox (f, resealed); }},
        {"truncated",
         [&] (const juce::File& f) { f.replaceWithData (whole.getData(), whole.getSize() / 2); }},
        {"garbage file",
         [&] (const juce::File& f) { f.replaceWithData (garbage.getData(), garbage.getSize()); }},
        {"undecodable frames",
         [&] (const juce::File& f)
         {
             // Entry 2 is an intact PNG under an .rc4 name: deciphering turns good bytes into
             // noise. "Bad" is a real typeface with one changed byte, while "Face" is noise
             // throughout.
             qmtest::writeBox (f, {{"1@1x.png", garbage},
                                   {"2@1x.png.rc4", qmtest::png (5, 5, juce::Colours::red)},
                                   {"Face.typeface", garbage},
                                   {"Bad.typeface", garbledTypeface}});
         }},
        {"empty file", [&] (const juce::File& f) { f.replaceWithText (""); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (juce::String (c.name) + ".box");
        c.make (file);
        Box box (file);
        // Frames are decoded by the preload while the loop below asks for them too, so damage can
        // be met on either path.
        box.preloadFrames (Box::PreloadFrames::immediately);
        int decoded = 0;
        for (int i = 0; i < box.getNumFrames(); ++i)
        {
            const auto& frame = box.getNumberedFrame (i);
            decoded += frame.isValid() ? 1 : 0;
            // Only the flipped-byte case allows a picture; in the others any frame that decodes
            // fails here.
            EXPECT_TRUE (!frame.isValid() || samePixels (frame.getImage(), c.allowed)) << "frame " << i;
        }
        // With no frames the limit is 1, so none may count as decoded. With 400 frames, fewer than
        // 100 may survive.
        EXPECT_LT (decoded, juce::jmax (1, box.getNumFrames() / 4)) << "most damage must show";
        EXPECT_EQ (box.getTypeface ("Face"), nullptr);
        EXPECT_EQ (box.getTypeface ("Bad"), nullptr);
        juce::Image canvas (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (canvas);
        // When the box has no frames this is the shared empty frame, and drawing it must leave the
        // canvas clear. A 20 x 20 frame from the truncated box would have covered the pixel
        // checked.
        box.getNumberedFrame (0).drawAt (g, 0, 0);
        EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);
    }

    // The undamaged box is the control: its typeface loads, so the null answers above come from
    // the damage and not from the way the typeface was stored.
    Box intact (good);
    EXPECT_NE (intact.getTypeface ("Face"), nullptr);
    // Asking twice gives the same object, not a second copy of the typeface.
    EXPECT_EQ (intact.getTypeface ("Face"), intact.getTypeface ("Face"));
    EXPECT_EQ (intact.getTypeface ("None"), nullptr);
}

// Covers translucent, alpha-free and fully transparent art, and also checks the property in which
// JUCE's reader records whether the file had an alpha channel.
TEST (Box, IntactFramesDecodeToTheSamePixelsAsJuceReadsThem)
{
    // The image is created without being cleared, so the fill has to come before the one pixel
    // that differs.
    juce::Image opaque (juce::Image::RGB, 3, 2, false);
    opaque.clear (opaque.getBounds(), juce::Colour (10, 120, 250));
    opaque.setPixelAt (1, 1, juce::Colour (250, 5, 90));
    juce::Image clear (juce::Image::ARGB, 4, 4, true);
    const struct
    {
        const char* name;
        juce::Image image;
    } cases[] = {{"alpha and colours", smallFrameImage()}, {"opaque", opaque}, {"transparent", clear}};
    qmtest::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = pngOf (c.image);
        Box box (oneFrameBox (folder, c.name, "frame@2x.png", bytes));
        const auto& frame = box.getFrame ("frame");
        juce::MemoryInputStream in (bytes, false);
        const auto expected = juce::PNGImageFormat().decodeImage (in);
        ASSERT_TRUE (frame.isValid());
        EXPECT_EQ (frame.getScale(), 2);
        // Pixels are compared at full size: the @2x density changes the size in points, not the
        // decoded picture.
        EXPECT_TRUE (samePixels (frame.getImage(), expected));
        EXPECT_EQ (frame.getImage().getProperties()->getWithDefault ("originalImageHadAlpha", {}),
                   expected.getProperties()->getWithDefault ("originalImageHadAlpha", {}));
    }
}

// Art saved with an alpha channel that is opaque everywhere is kept without one, so that it is
// copied, not blended; drawn in every way the looks draw it, it gives the same pixels as the
// image JUCE reads. One pixel short of opaque keeps the alpha channel.
TEST (Box, OpaqueArtWithAnAlphaChannelIsKeptWithoutOneAndDrawsTheSame)
{
    // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so no colour wraps round, and every
    // pixel has alpha 255.
    juce::Image art (juce::Image::ARGB, 40, 30, true);
    for (int y = 0; y < art.getHeight(); ++y)
        for (int x = 0; x < art.getWidth(); ++x)
            art.setPixelAt (
                x, y, juce::Colour (static_cast<juce::uint8> (x * 6), static_cast<juce::uint8> (y * 8), 77));
    // JUCE images share their pixels when assigned, so without createCopy the change would reach
    // art as well.
    auto almost = art.createCopy();
    // The odd pixel is the last one of the last row, so a check for opacity that stops early would
    // miss it.
    almost.setPixelAt (39, 29, juce::Colour (10, 20, 30).withAlpha (static_cast<juce::uint8> (254)));
    const struct
    {
        const char* name;
        juce::Image image;
        bool keepsAlpha;
    } cases[] = {{"opaque", art, false}, {"one pixel not opaque", almost, true}};
    // Three ways of drawing: at whole pixels, scaled with a fractional offset so that pixels are
    // interpolated and edges blended, and at half opacity, where even opaque art must blend.
    const std::function<void (juce::Graphics&, const juce::Image&)> draws[] = {
        [] (juce::Graphics& g, const juce::Image& i) { g.drawImageAt (i, 3, 2); },
        [] (juce::Graphics& g, const juce::Image& i)
        { g.drawImageTransformed (i, juce::AffineTransform::scale (0.5f).translated (1.25f, 0.5f)); },
        [] (juce::Graphics& g, const juce::Image& i)
        {
            g.setOpacity (0.5f);
            g.drawImageAt (i, 0, 0);
        },
    };
    qmtest::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = pngOf (c.image);
        Box box (oneFrameBox (folder, c.name, "frame@1x.png", bytes));
        const auto frame = box.getFrame ("frame").getImage();
        EXPECT_EQ (frame.hasAlphaChannel(), c.keepsAlpha);
        juce::MemoryInputStream in (bytes, false);
        const auto juceImage = juce::PNGImageFormat().decodeImage (in);
        for (const auto& draw : draws)
        {
            juce::Image ours (juce::Image::ARGB, 50, 40, true), theirs (juce::Image::ARGB, 50, 40, true);
            // Both canvases start with the same opaque colour, so a difference in blending shows
            // up in the result.
            for (auto* canvas : {&ours, &theirs})
                canvas->clear (canvas->getBounds(), juce::Colour (0xff336699));
            {
                juce::Graphics g (ours);
                draw (g, frame);
            }
            {
                juce::Graphics g (theirs);
                draw (g, juceImage);
            }
            EXPECT_TRUE (samePixels (ours, theirs));
        }
    }
}

// Tries a File with no path at all and a path where nothing exists; both must behave as a box with
// no entries.
TEST (Box, MissingFileGivesAnEmptyBox)
{
    for (const auto& file : {juce::File(), juce::File ("/nonexistent/quib/x.box")})
    {
        Box box (file);
        EXPECT_FALSE (box.hasFrameSlots());
        EXPECT_EQ (box.getNumFrames(), 0);
        EXPECT_FALSE (box.getHitTestImage().isValid());
        EXPECT_FALSE (box.getHitTestBounds().has_value());
        box.preloadFrames (Box::PreloadFrames::immediately); // starts nothing
    }
}

// A box of `count` numbered frames, big enough that decoding them all takes a while.
juce::File makeNumberedBox (const qmtest::TemporaryFolder& folder, int count, int size = 16)
{
    qmtest::BoxEntries entries;
    // All entries share the same picture. Names run from 0 to count - 1 without gaps, so the frame
    // named "5" is also the numbered frame at index 5.
    const auto frame = qmtest::png (size, size, juce::Colours::orange);
    for (int i = 0; i < count; ++i)
        entries.push_back ({juce::String (i) + "@1x.png", frame});
    const auto file = folder.file (juce::Uuid().toString() + ".box");
    qmtest::writeBox (file, entries);
    return file;
}

TEST (BoxPreload, AfterFirstRequestWaitsForTheFirstNumberedFrame)
{
    qmtest::TemporaryFolder folder;
    Box box (makeNumberedBox (folder, 40));
    box.preloadFrames (Box::PreloadFrames::afterFirstRequest);
    box.preloadFrames (Box::PreloadFrames::immediately); // ignored: only the first request counts
    // The pause gives a preload that started too early time to show itself in the count.
    juce::Thread::sleep (30);
    EXPECT_EQ (box.getNumDecodedFrames(), 0);

    box.getFrame ("5"); // a request by name is no numbered-frame request
    juce::Thread::sleep (30);
    // Just the frame asked for by name is there, so that request has not woken the preload.
    EXPECT_EQ (box.getNumDecodedFrames(), 1);

    // Any index sets the preload off, here the last one. The count must then reach 40, with frames
    // 5 and 39 included.
    box.getNumberedFrame (39);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&box] { return box.getNumDecodedFrames() == 40; }));
}

// No frame is asked for here, so all 40 decodes have to come from the preload itself.
TEST (BoxPreload, ImmediatelyDecodesEveryNumberedFrame)
{
    qmtest::TemporaryFolder folder;
    Box box (makeNumberedBox (folder, 40));
    box.preloadFrames (Box::PreloadFrames::immediately);
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&box] { return box.getNumDecodedFrames() == 40; }));
}

TEST (BoxPreload, DestroyingABoxEndsItsPreloadThread)
{
    qmtest::TemporaryFolder folder;
    // 300 frames of 64 x 64 pixels make it likely that work is left when the box is destroyed.
    const auto file = makeNumberedBox (folder, 300, 64);
    // The two modes leave the thread in different states at destruction: waiting for a request
    // that never comes, or busy decoding.
    for (auto mode : {Box::PreloadFrames::afterFirstRequest, Box::PreloadFrames::immediately})
    {
        auto box = std::make_unique<Box> (file);
        box->preloadFrames (mode);
        if (mode == Box::PreloadFrames::immediately)
        {
            // Waiting for the first decoded frame makes sure the thread is past its start before
            // the box goes.
            ASSERT_TRUE (qmtest::runMessageLoopUntil ([&box] { return box->getNumDecodedFrames() > 0; }));
        }
        box.reset(); // joins the thread: a waiting thread wakes, a decoding one stops before its next frame
    }
}

TEST (BoxRelease, DropsOnlyFramesNobodyHolds)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("r.box");
    qmtest::writeBox (file, {{"held@1x.png", qmtest::taggedPng (4, 4, 1)},
                             {"free@1x.png", qmtest::taggedPng (4, 4, 2)},
                             {"_hit_test@1x.png", qmtest::png (4, 4, juce::Colours::black)}});
    Box box (file);
    // auto makes a copy of the frame, not a reference. The copy shares the image and so counts as
    // a holder; with a reference nobody but the box would hold it.
    const auto held = box.getFrame ("held");
    // The result is dropped at once, so this frame is decoded but unheld.
    box.getFrame ("free");
    // Two frames were asked for; the third is the hit-test image, which counts as decoded without
    // a request here.
    EXPECT_EQ (box.getNumDecodedFrames(), 3);
    // At 100 seconds the timer cannot fire during the test, so finding it stopped below is the
    // work of releaseUnusedFrames.
    box.getReleaseTimer().startTimer (100000);
    box.releaseUnusedFrames();
    EXPECT_EQ (box.getNumDecodedFrames(), 2); // "held" and the hit-test image stay
    EXPECT_FALSE (box.getReleaseTimer().isTimerRunning());
    EXPECT_EQ (qmtest::tagAt (box.getFrame ("free").getImage(), 0, 0), 2); // decoded again
}

TEST (BoxRelease, ALookReleasesWhenDestroyedOnlyWithDelayZero)
{
    qmtest::TemporaryFolder folder;
    const auto file = makeNumberedBox (folder, 3);
    // Frames 0 and 1 are decoded and a copy of 1 is held. With delay -1 both stay when the look
    // goes; with 0 the unheld frame 0 is dropped and 1 remains.
    for (const int delay : {-1, 0})
    {
        Box box (file);
        auto look = std::make_unique<zq::box::KnobLaF> (box, std::nullopt, delay);
        box.getNumberedFrame (0);
        box.getNumberedFrame (1);
        const auto held = box.getNumberedFrame (1);
        look.reset();
        EXPECT_EQ (box.getNumDecodedFrames(), delay < 0 ? 2 : 1) << delay;
    }
    Box box (file);
    box.getNumberedFrame (0);
    // The look is a temporary and is destroyed at the end of this statement, so the next line
    // already sees what its destructor did.
    zq::box::KnobLaF (box, std::nullopt, 5); // a positive delay starts the release timer
    EXPECT_TRUE (box.getReleaseTimer().isTimerRunning());
    // JUCE timers fire from the message loop, which does not run in between, so the frame is still
    // there.
    EXPECT_EQ (box.getNumDecodedFrames(), 1);
}

// Preloading, requests, release and destruction of one box at once (ThreadSanitizer).
TEST (BoxThreads, PreloadReleaseAndDestructionTogether)
{
    qmtest::TemporaryFolder folder;
    const auto file = makeNumberedBox (folder, 60, 24);
    // Even rounds preload at once, odd ones wait for the first request, which is the first pass of
    // the loop below.
    for (int round = 0; round < 8; ++round)
    {
        auto box = std::make_unique<Box> (file);
        box->preloadFrames (round % 2 == 0 ? Box::PreloadFrames::immediately
                                           : Box::PreloadFrames::afterFirstRequest);
        for (int i = 0; i < box->getNumFrames(); i += 7)
        {
            // The index jumps about instead of following the preload: in round 0 it goes 0, 31, 2
            // and so on. The frame is copied, so the release below cannot take its image away.
            const auto frame = box->getNumberedFrame ((i * 13 + round) % box->getNumFrames());
            EXPECT_TRUE (frame.isValid());
            // True for i = 0, 21 and 42, so three releases fall among the nine requests.
            if (i % 3 == 0)
                box->releaseUnusedFrames();
        }
        // Nothing waits for the preload here, so the box may be destroyed while frames are still
        // being decoded.
        box.reset();
    }
}

// Runs body (t) on `count` threads that start at one moment, once `first` has run on the calling
// thread, and joins them.
void runTogether (int count, const std::function<void (int)>& body, const std::function<void()>& first)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back (
            [&, t]
            {
                ++ready;
                // The gate opens at count + 1: one from each thread and one from the caller. The
                // caller adds its share only after first has returned, so whatever first sets up
                // is ready before any body runs.
                while (ready.load() < count + 1)
                    std::this_thread::yield();
                body (t);
            });
    first();
    ++ready;
    // The threads use this function's locals and arguments by reference, so all must be joined
    // before it returns.
    for (auto& thread : threads)
        thread.join();
}

// Requests for a frame that is being decoded wait for that decode: every thread, the preload
// thread among them, is handed one image (ThreadSanitizer).
TEST (BoxThreads, AFrameAskedForAtOnceIsDecodedOnce)
{
    qmtest::TemporaryFolder folder;
    // Frames of 512 x 512 pixels take longer to decode, which makes it likelier that the requests
    // overlap.
    const auto file = makeNumberedBox (folder, 4, 512);
    for (int round = 0; round < 6; ++round)
    {
        Box box (file);
        constexpr int numThreads = 4;
        // Each thread writes only its own slot, so the array needs no lock. The pointers identify
        // the pixel data: equal pointers mean one image, not just equal pictures.
        std::array<const juce::ImagePixelData*, numThreads> seen{};
        runTogether (
            numThreads,
            [&] (int t)
            { seen[static_cast<size_t> (t)] = box.getNumberedFrame (0).getImage().getPixelData(); },
            [&] { box.preloadFrames (Box::PreloadFrames::immediately); });
        const auto* first = box.getNumberedFrame (0).getImage().getPixelData();
        // Without this check the comparison would also pass if every request had come back empty.
        ASSERT_NE (first, nullptr);
        for (const auto* s : seen)
            EXPECT_EQ (s, first) << round;
    }
}

// Frames decoded side by side while other threads ask for the same ones: each frame is decoded
// once, and every asker is handed that one image (ThreadSanitizer).
TEST (BoxThreads, FramesDecodedTogetherAreDecodedOnceEach)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.file ("together.box");
    const juce::StringArray names{"a", "b", "c", "d"};
    qmtest::BoxEntries entries;
    // Tags 10 to 13 tie each picture to its name, so a mix-up between frames decoded side by side
    // would show.
    for (int i = 0; i < names.size(); ++i)
        entries.push_back ({names[i] + "@1x.png", qmtest::taggedPng (400, 300, 10 + i)});
    qmtest::writeBox (file, entries);

    for (int round = 0; round < 6; ++round)
    {
        Box box (file);
        constexpr int numAskers = 3;
        std::array<std::array<const juce::ImagePixelData*, 4>, numAskers> seen{};
        // Filled on the calling thread before the askers are let go, and declared after the box so
        // that it is destroyed before it.
        std::optional<Box::FrameDecoding> decoding;
        runTogether (
            numAskers,
            [&] (int t)
            {
                // Only the first asker waits for the whole batch; the other two ask while frames
                // may still be decoding.
                if (t == 0)
                    decoding->wait();
                for (int i = 0; i < names.size(); ++i)
                {
                    // Each asker starts at another name: in round 0 the orders are a b c d, b c d
                    // a and c d a b. The slot follows the name and not the order, so columns can
                    // be compared afterwards.
                    const auto k = static_cast<size_t> ((i + t + round) % names.size());
                    seen[static_cast<size_t> (t)][k] =
                        box.getFrame (names[static_cast<int> (k)]).getImage().getPixelData();
                }
            },
            [&] {
                // "c" is listed twice and "absent" is not in the box, so six names must lead to
                // four decodes.
                decoding.emplace (box.startDecoding ({"c", "a", "absent", "c", "b", "d"}));
            });

        EXPECT_EQ (box.getNumDecodesRun(), names.size()) << round;
        for (int i = 0; i < names.size(); ++i)
        {
            const auto& frame = box.getFrame (names[i]);
            ASSERT_TRUE (frame.isValid());
            EXPECT_EQ (qmtest::tagAt (frame.getImage(), 5, 5), 10 + i);
            for (const auto& asked : seen)
                EXPECT_EQ (asked[static_cast<size_t> (i)], frame.getImage().getPixelData()) << round;
        }
        // Every frame is decoded by now, so this batch has nothing to do and the count stays at 4.
        box.startDecoding (names).wait();
        EXPECT_EQ (box.getNumDecodesRun(), names.size()) << "decoded frames are not decoded again";
    }
}

// Damage found by a helper thread gives the answer one request on the message thread gives.
TEST (BoxThreads, DamagedFramesDecodedTogetherAnswerAsWhenAskedOneByOne)
{
    qmtest::TemporaryFolder folder;
    const auto intact = pngOf (smallFrameImage());
    juce::MemoryBlock garbage (3000);
    juce::Random (11).fillBitsRandomly (garbage.getData(), garbage.getSize());
    const qmtest::BoxEntries entries{
        {"intact@1x.png", intact},
        {"cut@1x.png", juce::MemoryBlock (intact.getData(), intact.getSize() / 2)},
        {"inflate@1x.png", withResealedChunk (intact, "IDAT", 4, 0x5a)},
        {"checksum@1x.png", withResealedChunk (intact, "IDAT", 12, 0x5a)},
        {"garbage@1x.png", garbage},
        {"plain@1x.png.rc4", intact}, // deciphered into noise
        {"big@2x.png", qmtest::taggedPng (300, 200, 77)},
    };
    const auto file = folder.file ("damaged.box");
    qmtest::writeBox (file, entries);

    // Both boxes read the same file: one is asked frame by frame on this thread, the other decodes
    // all frames as a batch first.
    Box oneByOne (file), together (file);
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.first.upToFirstOccurrenceOf ("@", false, false));
    together.startDecoding (names).wait();
    EXPECT_EQ (together.getNumDecodesRun(), names.size());
    int valid = 0;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto& expected = oneByOne.getFrame (name);
        const auto& found = together.getFrame (name);
        ASSERT_EQ (found.isValid(), expected.isValid());
        valid += found.isValid() ? 1 : 0;
        if (expected.isValid())
        {
            EXPECT_EQ (found.getScale(), expected.getScale());
            EXPECT_TRUE (samePixels (found.getImage(), expected.getImage()));
        }
    }
    // The two are "intact" and "big"; the other five are damaged in some way.
    EXPECT_EQ (valid, 2) << "only the intact frames decode";
    // The loop asked for the damaged frames again, and the count has not moved: a failed decode is
    // remembered and not tried anew.
    EXPECT_EQ (together.getNumDecodesRun(), names.size()) << "damaged frames count as decoded";
}

// The steps depend on their order. The folder is set once for the whole program and the answer for
// a path is kept after its first check, so a step moved or a path used twice can change later
// results.
TEST (BoxFiles, ValidationTable)
{
    // Before any folder is set nothing resolves (no other test of this program sets one).
    const zq::box::BoxFileInfo early{"x/a.box", 1, "00000000000000000000000000000000"};
    EXPECT_EQ (zq::box::getBoxFile (&early), juce::File());
    EXPECT_FALSE (zq::box::isBoxFileValid (&early));
    EXPECT_EQ (zq::box::getBoxFile (nullptr), juce::File());

    qmtest::TemporaryFolder root;
    // The empty folder is ignored, the next call sets the folder, and the third has no effect,
    // since a folder once set stays.
    zq::box::setBoxDirectory (juce::File());
    zq::box::setBoxDirectory (root.get());
    zq::box::setBoxDirectory (root.file ("other"));
    ASSERT_EQ (zq::box::getBoxDirectory(), root.get());
    EXPECT_EQ (zq::box::getBoxFile (&early), root.get().getChildFile ("x").getChildFile ("a.box"));

    const juce::String content = "box content";
    const auto md5 = juce::MD5 (content.toUTF8()).toHexString();
    const auto write = [&] (const juce::String& path, const juce::String& text)
    {
        auto f = root.get().getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
    };
    write ("ok/good.box", content);
    // One character short, so the size differs from the expected one.
    write ("size/short.box", content.dropLastCharacters (1));
    // The length is right and just the last letter differs, so the digest alone can tell.
    write ("flip/flipped.box", "box contenT");
    // A directory with the name of a box must not pass for a file.
    root.get().getChildFile ("dir/folder.box").createDirectory();

    // The text is plain ASCII, so its 11 characters are also 11 bytes in the file.
    const int size = content.length();
    struct Case
    {
        zq::box::BoxFileInfo info;
        bool valid;
    };
    // The infos hold bare pointers to the digests, so these strings must outlive every info made
    // from them.
    const std::string upper = md5.toUpperCase().toStdString(), lower = md5.toStdString();
    const Case cases[] = {
        {{"ok/good.box", size, lower.c_str()}, true},
        {{"ok/good.box", size + 1, lower.c_str()}, true}, // answered by the cache: one answer per path
        {{"size/short.box", size, lower.c_str()}, false},
        {{"flip/flipped.box", size, lower.c_str()}, false},
        {{"dir/folder.box", 0, lower.c_str()}, false},
        {{"none/missing.box", size, lower.c_str()}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zq::box::isBoxFileValid (&c.info), c.valid) << c.info.relativePath;
    }

    // Upper-case digits are another digest; with digests off only existence and size count.
    write ("case/upper.box", content);
    // The same text as in flip/flipped.box, but under a new path, because the answer for the old
    // one is already kept.
    write ("off/flipped.box", "box contenT");
    const zq::box::BoxFileInfo upperCase{"case/upper.box", size, upper.c_str()};
    EXPECT_FALSE (zq::box::isBoxFileValid (&upperCase));
    zq::box::setCheckBoxDigests (false);
    const zq::box::BoxFileInfo flippedOff{"off/flipped.box", size, lower.c_str()};
    EXPECT_TRUE (zq::box::isBoxFileValid (&flippedOff));
    // The switch holds for the whole program, so it is turned back on for whatever runs next.
    zq::box::setCheckBoxDigests (true);

    // A file replaced after its first check keeps its first answer.
    write ("ok/good.box", "changed");
    // "changed" has 7 bytes, so neither size nor digest fits any more; a true answer can only be
    // the one kept from the first check.
    const zq::box::BoxFileInfo again{"ok/good.box", size, lower.c_str()};
    EXPECT_TRUE (zq::box::isBoxFileValid (&again));
}
} // namespace

namespace
{
// Stricter than samePixels: it compares the stored bytes and the alpha property, not colours. The
// first image must be valid, since an empty one has no properties; an empty second one already
// fails the test on bounds.
bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat() ||
        a.getProperties()->getWithDefault ("originalImageHadAlpha", -1) !=
            b.getProperties()->getWithDefault ("originalImageHadAlpha", -1))
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    // Rows are compared one at a time and only over their pixels, because the padding at the end
    // of a row may differ between equal images.
    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y),
                         static_cast<size_t> (pa.width * pa.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace

// The fast path for plain RGB and RGBA frames gives libpng's bytes: rows of every filter type
// (libpng's writer picks per row), alpha straight, premultiplied and opaque.
TEST (PngDecoding, PlainFramesDecodeAsLibpngDecodesThem)
{
    juce::Random random (11);
    // Draws a gradient, with random noise on red and blue if asked. An alpha that varies is used
    // only when noisyAlpha is set; otherwise every pixel is opaque.
    const auto fill = [&] (juce::Image::PixelFormat format, int w, int h, bool noisyAlpha, bool noise)
    {
        juce::Image image (format, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto n = noise ? static_cast<juce::uint8> (random.nextInt (256)) : juce::uint8 (0);
                // The casts keep the low 8 bits, so the gradients wrap: at x = 96 without noise,
                // red is 288 and is stored as 32.
                image.setPixelAt (
                    x, y,
                    juce::Colour (static_cast<juce::uint8> (3 * x + n), static_cast<juce::uint8> (5 * y),
                                  static_cast<juce::uint8> (x * y + n / 2),
                                  static_cast<juce::uint8> (noisyAlpha ? (x * 7 + y) % 256 : 255)));
            }
        return image;
    };
    const struct
    {
        const char* name;
        juce::Image image;
    } cases[] = {
        {"RGB gradient", fill (juce::Image::RGB, 97, 61, false, false)},
        {"RGB noise", fill (juce::Image::RGB, 64, 40, false, true)},
        {"RGBA with alpha", fill (juce::Image::ARGB, 83, 57, true, true)},
        {"RGBA opaque everywhere", fill (juce::Image::ARGB, 50, 33, false, true)},
        {"one pixel", fill (juce::Image::ARGB, 1, 1, true, false)},
        {"the small frame", smallFrameImage()},
    };
    // Both decoders get the same bytes. Format is part of the comparison, so they must also agree
    // on whether opaque RGBA art keeps its alpha channel. The one-pixel case has alpha 0, as (0 *
    // 7 + 0) % 256 is 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = pngOf (c.image);
        const auto fast = zq::box::decodePng (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (fast.isValid());
        EXPECT_TRUE (sameBytes (fast, zq::box::decodePngWithLibpng (bytes.getData(), bytes.getSize())));
    }
}
