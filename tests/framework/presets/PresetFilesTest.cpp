/*
 * Checks the path between a preset or bank and its exchange file: a name becomes a file name, an
 * XML element is written under it, and the readers return the element or null. Most tests walk a
 * table of cases and work in a temporary folder, so the files of one test do not reach another.
 * The last test covers the folder to start from, which is kept as a preference: startFolder()
 * reads the stored path and falls back to standard locations, while remember() stores a new one
 * and saves it at once.
 */
#include "framework/presets/PresetFiles.h"

#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

// Characters that are not allowed are dropped, not replaced, so "a/b" becomes "ab". If nothing is
// left, the name is "Untitled". Dots stay: even ".." is harmless once the extension makes it
// "...qkp", an ordinary file name.
TEST (PresetFileName, ANameFromOutsideBecomesOneLegalFileInTheFolderNeverAPath)
{
    const juce::String e_acute = juce::String::charToString ((juce::juce_wchar)0xe9); // two bytes
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String expected;
        // Preset rows leave this out and get the default; the bank rows name their extension.
        const char* extension = zq::PresetFiles::presetExtension;
    };
    // Two limits apply to long names. One is 128 characters before the extension. The other is 255
    // bytes in all: 125 two-byte characters and ".qkp" make 254, and one more character would make
    // 256.
    const Case cases[] = {
        {"a plain name", "Warm Tape", "Warm Tape.qkp"},
        {"up a folder", "../x", "..x.qkp"},
        {"a folder of its own", "a/b", "ab.qkp"},
        {"from the root", "/etc/passwd", "etcpasswd.qkp"},
        {"only a line break", "\n", "Untitled.qkp"},
        {"line breaks", "one\ntwo\r\n", "onetwo.qkp"},
        {"control characters", juce::String ("a\tb") + juce::String::charToString (1) + "c\x1f\x7f",
         "abc.qkp"},
        {"C1 controls and line separators",
         "x" + juce::String::charToString (0x85) + juce::String::charToString (0x2028) + "y", "xy.qkp"},
        {"this folder", ".", "..qkp"},
        {"the parent folder", "..", "...qkp"},
        {"empty", "", "Untitled.qkp"},
        {"very long", juce::String::repeatedString ("x", 1000),
         juce::String::repeatedString ("x", 128) + ".qkp"},
        {"very long in two-byte characters", juce::String::repeatedString (e_acute, 200),
         juce::String::repeatedString (e_acute, 125) + ".qkp"},
        {"a bank", "Drums: A/B", "Drums AB.qkb", zq::PresetFiles::bankExtension},
        {"a bank of nothing legal", "*?|", "Untitled.qkb", zq::PresetFiles::bankExtension},
    };
    const juce::File folder ("/tmp/exports");
    for (const auto& c : cases)
    {
        const auto fileName = zq::PresetFiles::fileNameFor (c.name, c.extension);
        EXPECT_EQ (fileName, c.expected) << c.what;
        // A separator or a parent step left in the name would be resolved by getChildFile() and
        // give a different parent. The folder need not exist for this, as only paths are compared.
        EXPECT_EQ (folder.getChildFile (fileName).getParentDirectory(), folder) << c.what;
        EXPECT_LE (fileName.getNumBytesAsUTF8(), 255u) << c.what;
    }
}

// Only the last part of the path counts, and in it the last dot: "/a.qkb/name" has no extension,
// and "x.qkb.qkp" is a preset. The extension is returned in the case it was written in, while the
// comparison ignores case.
TEST (PresetFileName, ExtensionsAreReadFromTheFileNameInAnyCase)
{
    struct Case
    {
        const char* path;
        const char* extension;
        bool bank, preset;
    };
    const Case cases[] = {
        {"/a/Drums.qkb", ".qkb", true, false}, {"/a/A.QKB", ".QKB", true, false},
        {"/a/x.qkb.qkp", ".qkp", false, true}, {"/a.qkb/name", "", false, false},
        {"/a/.qkp", ".qkp", false, true},      {"relative/Lead.Qkp", ".Qkp", false, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zq::PresetFiles::extensionOf (c.path), c.extension) << c.path;
        EXPECT_EQ (zq::PresetFiles::hasExtension (c.path, zq::PresetFiles::bankExtension), c.bank) << c.path;
        EXPECT_EQ (zq::PresetFiles::hasExtension (c.path, zq::PresetFiles::presetExtension), c.preset)
            << c.path;
    }
    const juce::File folder ("/tmp/exports");
    // The default is added only to a name without any extension. A different one, such as ".txt",
    // is kept and not followed by a second.
    EXPECT_EQ (zq::PresetFiles::withDefaultExtension (folder.getChildFile ("x"), ".qkb"),
               folder.getChildFile ("x.qkb"));
    EXPECT_EQ (zq::PresetFiles::withDefaultExtension (folder.getChildFile ("x.txt"), ".qkb"),
               folder.getChildFile ("x.txt"));
}

TEST (PresetFileWriter, TheDocumentReplacesTheFileWholeOrLeavesItAsItWas)
{
    qmtest::TemporaryFolder temp;
    juce::XmlElement preset ("preset");
    preset.setAttribute ("name", juce::String::fromUTF8 ("W\xc3\xa4rm & <tape>"));

    const auto file = temp.file ("a.qkp");
    // The old text has 40,000 characters, far more than the new document. Writing over it in place
    // without shortening the file would leave a tail that the exact comparison finds.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old ", 10000)));
    ASSERT_TRUE (zq::PresetFiles::write (preset, file));
    EXPECT_EQ (file.loadFileAsString(), preset.toString());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto back = zq::PresetFiles::readPreset (file);
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&preset, false));

    // A folder at the name, and a folder that is not there, refuse the write and keep what stands.
    const auto folder = temp.file ("b.qkp");
    ASSERT_TRUE (folder.createDirectory());
    // The file inside makes the folder non-empty and later shows that the refused write did not
    // clear it away.
    ASSERT_TRUE (folder.getChildFile ("inside").replaceWithText ("kept"));
    EXPECT_FALSE (zq::PresetFiles::write (preset, folder));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("inside").loadFileAsString(), "kept");
    EXPECT_FALSE (zq::PresetFiles::write (preset, temp.file ("missing").getChildFile ("c.qkp")));
    // Nothing left behind beside the two names, hidden temporaries included.
    EXPECT_EQ (temp.get().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}

// The limit itself is already out of range: limit - 1 is the last index taken. Reading from a file
// and from text must decide alike.
TEST (PresetFileReader, ABankIsRefusedWhenAPresetIndexIsBeyondWhatTheLibraryImports)
{
    qmtest::TemporaryFolder temp;
    const auto limit = juce::String (zq::PresetManager::maxImportedPresetsPerBank);
    struct Case
    {
        juce::String index;
        bool taken;
    };
    // The leading space checks that the number is still recognised as too large. The twenty digits
    // exceed even 64 bits, so they must be refused and not wrap round to a small index that would
    // pass.
    const Case cases[] = {{"0", true},
                          {juce::String (zq::PresetManager::maxImportedPresetsPerBank - 1), true},
                          {limit, false},
                          {" " + limit, false},
                          {"99999999999999999999", false}};
    for (const auto& c : cases)
    {
        const auto text = "<bank name=\"b\"><preset name=\"p\" index=\"" + c.index + "\"/></bank>";
        const auto file = temp.file ("b.qkb");
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (zq::PresetFiles::readBank (file) != nullptr, c.taken) << c.index;
        EXPECT_EQ (zq::PresetFiles::readBankText (text) != nullptr, c.taken) << c.index;
        // A preset file holds no indexes of its own to check: its reader takes the same text.
        EXPECT_NE (zq::PresetFiles::readPreset (file), nullptr) << c.index;
        EXPECT_NE (zq::PresetFiles::readPresetText (text), nullptr) << c.index;
    }
    EXPECT_EQ (zq::PresetFiles::readPreset (temp.file ("missing.qkp")), nullptr);
    EXPECT_EQ (zq::PresetFiles::readBankText ("not xml"), nullptr);
}

TEST (RememberedFolder, EachKeepsItsOwnStartRuleAndTellsListenersOnlyWhenItSaysSo)
{
    using Folder = zq::PresetFiles::RememberedFolder;
    // Takes any absolute path, whether or not the folder exists, and stores a new one without
    // telling listeners.
    const Folder anyPath{1, {juce::File::userDesktopDirectory}, false, false};
    // Requires the stored folder to exist, otherwise tries its locations in order, and tells
    // listeners when a new folder is stored.
    const Folder existingOnly{
        2, {juce::File::userDocumentsDirectory, juce::File::userHomeDirectory}, true, true};
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Some machines have no documents folder, so the expected value follows the same order of
    // choice instead of assuming one.
    const auto documentsOrHome =
        documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    qmtest::TemporaryFolder temp;
    zq::PreferencesSet set;
    set.addPreference (1, "anyPath", "", false);
    set.addPreference (2, "existingOnly", "", false);
    set.setFile (temp.file ("preferences.xml"));
    struct Heard : zq::PreferencesSet::Listener
    {
        void preferenceChanged (zq::PreferencesSet&, int id) override { ids.add (id); }
        juce::Array<int> ids;
    } heard;
    set.addListener (&heard);

    struct Case
    {
        const char* what;
        juce::String stored;
        juce::File anyPathStart, existingOnlyStart;
    };
    const auto gone = temp.file ("gone");
    const Case cases[] = {
        {"nothing stored", "", desktop, documentsOrHome},
        {"a relative path", "relative/folder", desktop, documentsOrHome},
        {"a folder no longer there", gone.getFullPathName(), gone, documentsOrHome},
        {"a folder", temp.get().getFullPathName(), temp.get(), temp.get()},
    };
    // Both preferences get the same text, so a difference in the result comes from the rules
    // alone. A folder that is gone is kept by the first and replaced by the second.
    for (const auto& c : cases)
    {
        set.setValue (1, c.stored, 0, false);
        set.setValue (2, c.stored, 0, false);
        EXPECT_EQ (anyPath.startFolder (&set), c.anyPathStart) << c.what;
        EXPECT_EQ (existingOnly.startFolder (&set), c.existingOnlyStart) << c.what;
    }
    // Without a preference set both fall back to their standard locations, just as with nothing
    // stored.
    EXPECT_EQ (anyPath.startFolder (nullptr), desktop);
    EXPECT_EQ (existingOnly.startFolder (nullptr), documentsOrHome);

    // Forgets whatever was heard while the table was filled, so that only the two remember() calls
    // count.
    heard.ids.clear();
    const auto chosen = temp.file ("chosen");
    anyPath.remember (&set, chosen);
    EXPECT_TRUE (heard.ids.isEmpty());
    existingOnly.remember (&set, chosen);
    // This constructor makes an array holding the single element 2, the id of the second
    // preference; it is not a size.
    EXPECT_EQ (heard.ids, juce::Array<int> (2));
    // Both are saved at once.
    const auto saved = temp.file ("preferences.xml").loadFileAsString();
    // The file is read without any explicit save in between, so the text can only have got there
    // through remember().
    EXPECT_TRUE (saved.contains ("anyPath") && saved.contains ("existingOnly") &&
                 saved.contains (chosen.getFullPathName()))
        << saved;
    // The listener was declared after the set and is destroyed first, so it is taken out before
    // the set could be left with a dangling pointer.
    set.removeListener (&heard);
}
