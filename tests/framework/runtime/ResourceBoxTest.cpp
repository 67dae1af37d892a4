// The resource box made by the build (tools/box) holds what the interface asks for.
#include "framework/runtime/StuffRepository.h"
#include "qm_box_main_digest.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the tests below and only read by them. The test that needs changed bytes edits a copy
// in memory and writes that to a temporary file.
const juce::File builtBox (QM_TEST_BOX_MAIN_FILE);

TEST (ResourceBox, LoadsWithTheDigestTheBuildStates)
{
    // The load has to succeed before the lookups below mean anything, so it is an ASSERT. The
    // digest is then compared once more with one computed here over the file's bytes as stored,
    // which shows that the build's constant is their MD5 in lower-case hex.
    zq::StuffRepository repository;
    ASSERT_TRUE (repository.loadFromFile (builtBox, qm_generated::boxMainDigest));
    EXPECT_EQ (juce::MD5 (builtBox).toHexString(), qm_generated::boxMainDigest);

    for (const auto* name : {"Myriad Pro Regular", "Myriad Pro Semibold", "Myriad Pro Bold"})
    {
        const auto typeface = repository.getTypeface (name);
        ASSERT_NE (typeface, nullptr) << name;
        EXPECT_EQ (typeface->getName(), name);
        const juce::Font font (typeface);
        // The three escaped bytes are the UTF-8 form of the minus sign U+2212. The literal is
        // split after them because a hex escape takes every hex digit that follows: unsplit, the 1
        // and 4 of "14" would become part of the last escape.
        EXPECT_GT (font.getStringWidthFloat (juce::String::fromUTF8 ("Quib MORVIKET 1.2.5 \xe2\x88\x92"
                                                                     "14 dB")),
                   0.0f)
            << name;
        // A width needs only advance values, so the outline is checked as well: a typeface whose
        // glyphs have no shapes would pass the width check and draw nothing.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Tape", 0, 0);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty()) << name;
    }
    // Both fonts are made with the same default height, so only the typeface can make the widths
    // differ. One typeface stored under both names would give equal widths and fail.
    EXPECT_GT (juce::Font (repository.getTypeface ("Myriad Pro Bold")).getStringWidthFloat ("MORVIKET"),
               juce::Font (repository.getTypeface ("Myriad Pro Regular")).getStringWidthFloat ("MORVIKET"))
        << "the bold weight is wider";

    for (const auto* name :
         {"/vector/trash", "/vector/icons/buttons/tick-on", "/vector/icons/buttons/tick-off",
          "/vector/icons/buttons/combo", "/vector/icons/buttons/close-off", "/vector/icons/buttons/close-on"})
    {
        const auto* drawable = repository.getDrawable (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }
}

TEST (ResourceBox, FontsFallBackToTheDefaultTypefaceWhenTheBoxLacksThem)
{
    zq::StuffRepository loaded, empty;
    ASSERT_TRUE (loaded.loadFromFile (builtBox, qm_generated::boxMainDigest));

    // Comparing typeface pointers shows that the font uses the repository's own object and not a
    // system font that happens to have the same name.
    const auto font = loaded.getFont ("Myriad Pro Semibold", 16.0f);
    EXPECT_EQ (font.getTypefacePtr(), loaded.getTypeface ("Myriad Pro Semibold"));
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);

    const auto fallback = empty.getFont ("Myriad Pro Semibold", 16.0f);
    EXPECT_FLOAT_EQ (fallback.getHeight(), 16.0f);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_GE (fallback.getStringWidthFloat ("MORVIKET"), 0.0f) << "measuring must not crash";
}

TEST (ResourceBox, OneChangedByteIsRefused)
{
    juce::MemoryBlock bytes;
    // Must hold before the loop: with no bytes, getSize() - 1 would wrap round to a huge offset.
    ASSERT_TRUE (builtBox.loadFileAsData (bytes));
    const juce::TemporaryFile changed (".bin");

    for (const auto offset : {std::size_t{0}, bytes.getSize() / 2, bytes.getSize() - 1})
    {
        // Each round starts from the untouched bytes, so exactly one bit differs from the built
        // box. The first, middle and last byte take turns, which shows that the digest covers both
        // ends of the file.
        auto copy = bytes;
        copy[offset] = static_cast<char> (copy[offset] ^ 0x01);
        ASSERT_TRUE (changed.getFile().replaceWithData (copy.getData(), copy.getSize()));

        zq::StuffRepository repository;
        EXPECT_FALSE (repository.loadFromFile (changed.getFile(), qm_generated::boxMainDigest)) << offset;
        EXPECT_EQ (repository.getTypeface ("Myriad Pro Regular"), nullptr) << offset;
    }
}
} // namespace
