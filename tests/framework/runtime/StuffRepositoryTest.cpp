/*
 * Builds small archives in memory, loads them into a repository and checks what can be looked up
 * afterwards. The rules for single entries are tested by loading a zip directly or by adding one
 * stream; the rules for whole files go through loadFromFile, which takes a ciphered archive and
 * the MD5 of its ciphered bytes. Entries are found by their path with a leading slash and without
 * ending or scale suffix. The display scale is shared by all repositories, so tests that depend on
 * it set it before loading and a guard object clears it again.
 */
#include "framework/runtime/StuffRepository.h"

#include "framework/runtime/StreamCipher.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

// The length leaves out the terminating zero, so the entry holds just the characters of the text.
juce::MemoryBlock textBytes (const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

// PNG is lossless, so tests can compare a pixel of an image that was not resampled with exactly
// this colour.
juce::MemoryBlock pngBytes (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Entries are written in the order given and repeated paths are kept; the tests on stored order
// and on duplicates depend on both.
juce::MemoryBlock zipBytes (const Entries& entries)
{
    juce::ZipFile::Builder builder;
    // The builder takes ownership of each stream, and the stream keeps its own copy of the bytes.
    // The fixed time keeps the archive's bytes from depending on the clock.
    for (const auto& [path, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, path, juce::Time (2020, 0, 1, 12, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

const juce::String svgText = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                             R"(<rect x="0" y="0" width="20" height="10" fill="#ff0000"/></svg>)";

// Keeps the display scale of a test to that test.
class DisplayScale
{
public:
    // The destructor also runs when a failed ASSERT leaves the test early. It clears the override
    // rather than bringing back an earlier one, so two of these must not be nested.
    explicit DisplayScale (float scale) { zq::StuffRepository::overrideDisplayScale (scale); }
    ~DisplayScale() { zq::StuffRepository::overrideDisplayScale (std::nullopt); }
};

// The bytes, the stream and the archive all end with this function, and neither stream nor archive
// copies the data. Whatever the callers look up afterwards must therefore be held by the
// repository itself.
void loadArchive (zq::StuffRepository& repository, const Entries& entries)
{
    const auto bytes = zipBytes (entries);
    juce::MemoryInputStream in (bytes, false);
    juce::ZipFile archive (in);
    repository.loadFromZip (archive);
}

TEST (StuffRepository, ScaleOrderKeepsTheBestVariantAndResamplesTheOthers)
{
    const auto at1x = pngBytes (100, 60, juce::Colours::red);
    const auto at2x = pngBytes (200, 120, juce::Colours::blue);
    const auto plain = pngBytes (50, 50, juce::Colours::green);

    // An exact match for the display is kept as stored; otherwise the chosen variant is resampled,
    // so 100 x 60 at 1x becomes 200 x 120 on a 2x display. An image without a suffix keeps its
    // pixels, takes the display's scale and gives way to a variant with one. At 1.5 both variants
    // are equally far off: the later one wins and is brought to scale 2. At 0.25 the scale does
    // not fall below 1.
    const struct
    {
        const char* what;
        float displayScale;
        Entries entries;
        int pixelWidth, pixelHeight, scale;
        // Tells which stored variant was used, which the size cannot: in the 1.5 case 200 x 120
        // would fit the 2x image as well as the enlarged 1x one.
        juce::Colour colour;
    } cases[] = {
        {"both variants, 2x display",
         2.0f,
         {{"k@1x.png", at1x}, {"k@2x.png", at2x}},
         200,
         120,
         2,
         juce::Colours::blue},
        {"both, stored 2x first",
         1.0f,
         {{"k@2x.png", at2x}, {"k@1x.png", at1x}},
         100,
         60,
         1,
         juce::Colours::red},
        {"only 1x on a 2x display", 2.0f, {{"k@1x.png", at1x}}, 200, 120, 2, juce::Colours::red},
        {"only 2x on a 1x display", 1.0f, {{"k@2x.png", at2x}}, 100, 60, 1, juce::Colours::blue},
        {"no suffix keeps its pixels", 2.0f, {{"k.png", plain}}, 50, 50, 2, juce::Colours::green},
        {"variant before plain",
         1.0f,
         {{"k.png", plain}, {"k@2x.png", at2x}},
         100,
         60,
         1,
         juce::Colours::blue},
        {"1.5: later stored wins",
         1.5f,
         {{"k@2x.png", at2x}, {"k@1x.png", at1x}},
         200,
         120,
         2,
         juce::Colours::red},
        {"tiny display scale", 0.25f, {{"k@2x.png", at2x}}, 100, 60, 1, juce::Colours::blue},
    };

    for (const auto& c : cases)
    {
        const DisplayScale display (c.displayScale);
        zq::StuffRepository repository;
        loadArchive (repository, c.entries);

        const auto* image = repository.getImage ("/k");
        ASSERT_NE (image, nullptr) << c.what;
        EXPECT_EQ (image->getImage().getWidth(), c.pixelWidth) << c.what;
        EXPECT_EQ (image->getImage().getHeight(), c.pixelHeight) << c.what;
        EXPECT_EQ (image->getScale(), c.scale) << c.what;
        // The centre is read because resampling may blend pixels at the edges.
        EXPECT_EQ (image->getImage().getPixelAt (c.pixelWidth / 2, c.pixelHeight / 2), c.colour) << c.what;
        EXPECT_TRUE (repository.hasImage ("/k")) << c.what;
    }
}

TEST (StuffRepository, EveryKindOfEntryLandsInItsMapUnderItsName)
{
    // The typeface calls itself "Custom" but is stored as "Custom Face", so the checks can tell
    // the name used for lookup from the name held in the font data.
    juce::CustomTypeface custom;
    custom.setCharacteristics ("Custom", 0.8f, false, false, ' ');
    juce::Path bar;
    bar.addRectangle (0.0f, -0.5f, 0.4f, 0.5f);
    custom.addGlyph ('I', bar, 0.5f);
    juce::MemoryOutputStream customBytes;
    custom.writeToStream (customBytes);

    // The result of the load is not looked at; a font that could not be read shows up as an empty
    // block in the next check.
    juce::MemoryBlock fontFile;
    juce::File ("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf").loadFileAsData (fontFile);
    ASSERT_GT (fontFile.getSize(), 0u) << "fonts-open-sans is a build dependency";

    const DisplayScale display (1.0f);
    zq::StuffRepository repository;
    // The list mixes entries that must load with ones that must be skipped. Endings count in upper
    // case too (.PNG, .TTF). A points.txt or rectangles.txt is not stored under its own name: each
    // of its lines becomes an entry in the same folder, so knob1 in ui/points.txt is found as
    // /ui/knob1.
    loadArchive (repository, {
                                 {"layout/panel.xml", textBytes ("<panel width=\"3\"/>")},
                                 {"layout/broken.xml", textBytes ("no markup at all")},
                                 {"vector/icons/buttons/tick-on.svg", textBytes (svgText)},
                                 {"images/logo@1x.PNG", pngBytes (4, 2, juce::Colours::white)},
                                 {"fonts/Custom Face.bin", customBytes.getMemoryBlock()},
                                 {"fonts/Open Sans.TTF", fontFile},
                                 {"fonts/Damaged.ttf", textBytes ("not a font at all")},
                                 {"fonts/points.txt", textBytes ("x: 1, 2")},
                                 {"other/Custom Face.bin", customBytes.getMemoryBlock()},
                                 {"points.txt", textBytes ("origin: 1, 2")},
                                 {"ui/points.txt", textBytes ("knob1: 10, 20")},
                                 {"ui/rectangles.txt", textBytes ("meter: 1, 2, 30, 40")},
                                 {"ui/.hidden.xml", textBytes ("<hidden/>")},
                                 {"readme.txt", textBytes ("nothing")},
                                 {"noending", textBytes ("<x/>")},
                             });

    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE (repository.getXml ("/layout/panel"), nullptr);
    EXPECT_EQ (repository.getXml ("/layout/panel")->getIntAttribute ("width"), 3);
    EXPECT_EQ (repository.getXml ("/layout/broken"), nullptr);

    ASSERT_NE (repository.getDrawable ("/vector/icons/buttons/tick-on"), nullptr);
    EXPECT_EQ (repository.getDrawable ("/vector/icons/buttons/tick-on")->getDrawableBounds().getWidth(),
               20.0f);
    EXPECT_NE (repository.getXml ("/vector/icons/buttons/tick-on"), nullptr) << "an SVG is also XML";

    EXPECT_TRUE (repository.hasImage ("/images/logo"));
    EXPECT_TRUE (repository.hasImage ("logo")) << "plain names are looked up under /images/";

    ASSERT_NE (repository.getTypeface ("Custom Face"), nullptr);
    EXPECT_EQ (repository.getTypeface ("Custom Face")->getName(), "Custom");
    // A plain typeface name is looked up under /fonts/, so both spellings must give the same
    // object and not two decoded copies.
    EXPECT_EQ (repository.getTypeface ("/fonts/Custom Face"), repository.getTypeface ("Custom Face"));
    ASSERT_NE (repository.getTypeface ("Open Sans"), nullptr);
    EXPECT_GT (repository.getTypeface ("Open Sans")->getStringWidth ("Open"), 0.0f);
    EXPECT_EQ (repository.getTypeface ("Damaged"), nullptr) << "undecodable font data gives no typeface";
    EXPECT_EQ (repository.getTypeface ("/other/Custom Face"), nullptr) << ".bin outside fonts/ is ignored";
    EXPECT_EQ (repository.getPoint ("/fonts/x"), std::nullopt) << "fonts/ holds no points";
    EXPECT_EQ (repository.getTypeface ("Missing"), nullptr);

    // A points.txt at the top of the archive has no folder, so its names follow the slash
    // directly.
    EXPECT_EQ (repository.getPoint ("/origin"), std::optional (juce::Point<int> (1, 2)));
    EXPECT_EQ (repository.getPoint ("/ui/knob1"), std::optional (juce::Point<int> (10, 20)));
    EXPECT_EQ (repository.getRectangle ("/ui/meter"), std::optional (juce::Rectangle<int> (1, 2, 30, 40)));

    // A file name that starts with a dot and one without an ending are both skipped, though their
    // contents are valid XML. The two names after them were never added and must give null.
    EXPECT_EQ (repository.getXml ("/ui/.hidden"), nullptr);
    EXPECT_EQ (repository.getXml ("/noending"), nullptr);
    EXPECT_EQ (repository.getDrawable ("/vector/trash"), nullptr);
    EXPECT_EQ (repository.getLookAndFeel ("/popup"), nullptr);
}

TEST (StuffRepository, PointAndRectangleLinesSkipCommentsAndBlanks)
{
    // A line counts only if it has a colon once everything from # on is cut off. Spaces around the
    // name and a carriage return are dropped. Numbers are read up to the first character that does
    // not fit, so 12px gives 12 and 3.9 gives 3, and a missing number is 0: "knob5: ,8" becomes
    // (0, 8).
    const juce::String pointLines = "# knobs of the panel\n"
                                    "\n"
                                    "   \t\n"
                                    "knob1: 10, 20\r\n"
                                    "  knob2 : -5,+7   # trailing comment\n"
                                    "knob3: 12px, 3.9\n"
                                    "knob4:\n"
                                    "knob5: ,8\n"
                                    "no colon here\n"
                                    "#knob6: 1, 1\n";
    // The same reading with four numbers: missing ones and those that are not numbers become 0,
    // and a fifth is ignored.
    const juce::String rectangleLines = "r1: 1,2,3,4\n"
                                        "r2: 5, 6 # only two\n"
                                        "r3: 1, 2, 3, 4, 5\n"
                                        "r4: -1, x, 7, 8\n";

    zq::StuffRepository repository;
    // The stream must copy its data here, since the temporary block is gone at the end of this
    // statement.
    juce::MemoryInputStream points (textBytes (pointLines), true);
    repository.addStuff ("/ui/points", "ui/points.txt", points);
    juce::MemoryInputStream rectangles (textBytes (rectangleLines), true);
    repository.addStuff ("/ui/rectangles", "ui/rectangles.txt", rectangles);

    const struct
    {
        const char* name;
        // An empty value means that no such entry exists. That differs from knob4, whose line has
        // a colon but no numbers and is stored as (0, 0).
        std::optional<juce::Point<int>> point;
    } pointCases[] = {
        {"/ui/knob1", juce::Point<int> (10, 20)},
        {"/ui/knob2", juce::Point<int> (-5, 7)},
        {"/ui/knob3", juce::Point<int> (12, 3)},
        {"/ui/knob4", juce::Point<int> (0, 0)},
        {"/ui/knob5", juce::Point<int> (0, 8)},
        {"/ui/no colon here", std::nullopt},
        {"/ui/knob6", std::nullopt},
    };
    for (const auto& c : pointCases)
        EXPECT_EQ (repository.getPoint (c.name), c.point) << c.name;

    const struct
    {
        const char* name;
        juce::Rectangle<int> rectangle;
    } rectangleCases[] = {
        {"/ui/r1", {1, 2, 3, 4}},
        {"/ui/r2", {5, 6, 0, 0}},
        {"/ui/r3", {1, 2, 3, 4}},
        {"/ui/r4", {-1, 0, 7, 8}},
    };
    for (const auto& c : rectangleCases)
        EXPECT_EQ (repository.getRectangle (c.name), std::optional (c.rectangle)) << c.name;
}

TEST (StuffRepository, LaterEntriesReplaceEarlierOnesExceptImages)
{
    const DisplayScale display (1.0f);
    zq::StuffRepository repository;
    loadArchive (repository, {
                                 {"a.xml", textBytes ("<first/>")},
                                 {"a.xml", textBytes ("<second/>")},
                                 {"pic.png", pngBytes (2, 2, juce::Colours::red)},
                                 {"pic.png", pngBytes (3, 3, juce::Colours::blue)},
                             });
    ASSERT_NE (repository.getXml ("/a"), nullptr);
    EXPECT_EQ (repository.getXml ("/a")->getTagName(), "second");
    // Neither picture has a scale suffix, so the second is no better a match than the first, and
    // the one stored first stays with its width of 2.
    EXPECT_EQ (repository.getImage ("/pic")->getImage().getWidth(), 2);
}

TEST (StuffRepository, OwnsItsLookAndFeels)
{
    zq::StuffRepository repository;
    auto lookAndFeel = std::make_unique<juce::LookAndFeel_V2>();
    // Taken before the move, which leaves the unique_ptr empty. The repository then owns the
    // object, so this pointer is valid only as long as the repository lives.
    auto* registered = lookAndFeel.get();
    repository.addLookAndFeel ("/popup", std::move (lookAndFeel));
    EXPECT_EQ (repository.getLookAndFeel ("/popup"), registered);
    EXPECT_EQ (repository.getLookAndFeel ("popup"), nullptr) << "look-and-feels are found by exact name";
}

TEST (StuffRepository, LoadsOnlyAGenuineFile)
{
    const DisplayScale display (1.0f);
    const qmtest::TemporaryFolder folder;

    // A genuine file: the repository's own key over a small archive.
    auto box = zipBytes ({{"vector/trash.svg", textBytes (svgText)}});
    // Ciphering the zip with the key that the repository uses gives a file it can read, because
    // the same operation undoes it. Period 0 means that the key stream is never restarted.
    zq::StreamCipher cipher;
    cipher.setKey (zq::getResourceBoxKey(), zq::resourceBoxKeyLength, 0);
    cipher.process (box.getData(), box.getSize());
    const auto file = folder.file ("box_main.bin");
    ASSERT_TRUE (file.replaceWithData (box.getData(), box.getSize()));
    // Taken after ciphering, since the digest covers the bytes as they lie on disk and not the
    // archive inside.
    const auto digest = juce::MD5 (box).toHexString();

    {
        zq::StuffRepository repository;
        EXPECT_TRUE (repository.loadFromFile (file, digest));
        EXPECT_NE (repository.getDrawable ("/vector/trash"), nullptr);
    }

    auto otherDigest = digest;
    // Keeps the first 31 of the 32 hex digits and replaces the last by 0, or by 1 if it was 0
    // already. The result has the right length and form but can never equal the real digest.
    otherDigest = otherDigest.substring (0, 31) + (digest.endsWithChar ('0') ? "1" : "0");
    const struct
    {
        const char* what;
        juce::File file;
        juce::String digest;
    } refused[] = {
        {"missing file", folder.file ("absent.bin"), digest},
        {"a folder", folder.file (""), digest},
        {"one digest character differs", file, otherDigest},
        {"upper-case digest", file, digest.toUpperCase()},
        {"empty digest", file, {}},
    };
    for (const auto& c : refused)
    {
        // A new repository for each case, so a drawable found afterwards could only come from the
        // refused load.
        zq::StuffRepository repository;
        EXPECT_FALSE (repository.loadFromFile (c.file, c.digest)) << c.what;
        EXPECT_EQ (repository.getDrawable ("/vector/trash"), nullptr) << c.what;
    }
}

TEST (StuffRepository, GenuineButDamagedArchiveLoadsNothingAndCrashesNothing)
{
    const DisplayScale display (1.0f);
    const qmtest::TemporaryFolder folder;
    const auto archive = zipBytes ({{"vector/trash.svg", textBytes (svgText)},
                                    {"fonts/Myriad Pro Bold.bin", textBytes ("garbage")},
                                    {"images/a@2x.png", textBytes ("not a png")}});

    const struct
    {
        const char* what;
        // The contents before ciphering. Half an archive is unreadable as a whole, because a zip
        // keeps its directory at the end.
        juce::MemoryBlock plain;
    } cases[] = {
        {"noise", textBytes ("this is no zip archive at all, just text")},
        {"truncated archive", juce::MemoryBlock (archive.getData(), archive.getSize() / 2)},
        {"empty", juce::MemoryBlock()},
    };
    for (const auto& c : cases)
    {
        auto box = c.plain;
        zq::StreamCipher cipher;
        cipher.setKey (zq::getResourceBoxKey(), zq::resourceBoxKeyLength, 0);
        cipher.process (box.getData(), box.getSize());
        const auto file = folder.file ("damaged.bin");
        ASSERT_TRUE (file.deleteFile() && file.create()); // replaceWithData of nothing deletes
        // Appending to a file that was just made anew also works for no bytes at all, and nothing
        // from the round before is left in it.
        ASSERT_TRUE (file.appendData (box.getData(), box.getSize()));

        zq::StuffRepository repository;
        const auto digest = box.isEmpty()
                                ? juce::String ("d41d8cd98f00b204e9800998ecf8427e") // MD5 of nothing
                                : juce::MD5 (box).toHexString();
        // The answer is true because the digest matches the file. It does not say that an archive
        // was found inside or that anything was loaded.
        EXPECT_TRUE (repository.loadFromFile (file, digest)) << c.what;
        EXPECT_EQ (repository.getTypeface ("Myriad Pro Regular"), nullptr) << c.what;
    }

    // Damaged entries of a readable archive are skipped one by one.
    zq::StuffRepository repository;
    // The intact entry comes last, so finding it shows that loading went on after both damaged
    // ones.
    loadArchive (repository, {{"images/a@2x.png", textBytes ("not a png")},
                              {"vector/trash.svg", textBytes ("no markup at all")},
                              {"layout/ok.xml", textBytes ("<ok/>")}});
    EXPECT_FALSE (repository.hasImage ("/images/a"));
    EXPECT_EQ (repository.getDrawable ("/vector/trash"), nullptr);
    EXPECT_NE (repository.getXml ("/layout/ok"), nullptr);
}
} // namespace
