#include "framework/runtime/SafeFiles.h"

#include "framework/runtime/Utilities.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

bool linkTo (const juce::File& existing, const juce::File& newName)
{
    return ::link (existing.getFullPathName().toRawUTF8(), newName.getFullPathName().toRawUTF8()) == 0;
}

// Many starts make the same deep folder at the same moment, each finding some levels made by
// another in between its check and its own mkdir.
TEST (FolderTree, ConcurrentStartsAllSucceedAtEveryLevel)
{
    qmtest::TemporaryFolder root;
    constexpr int rounds = 40;
    constexpr int starters = 8;
    for (int round = 0; round < rounds; ++round)
    {
        const auto folder =
            root.file ("r" + juce::String (round) + "/Library/Application Support/Maker/Product");
        std::atomic<bool> go{false};
        std::atomic<int> succeeded{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < starters; ++i)
            threads.emplace_back (
                [&]
                {
                    while (!go.load())
                        std::this_thread::yield();
                    if (zq::ensureWritableFolder (folder, "App", [] (auto&, auto&) { return false; }))
                        ++succeeded;
                });
        go = true;
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ (succeeded.load(), starters) << "round " << round;
    }
}

TEST (FolderTree, AFileInTheWayIsNoFolder)
{
    qmtest::TemporaryFolder root;
    ASSERT_TRUE (root.file ("file").replaceWithText ("x"));
    EXPECT_FALSE (zq::createFolderTree (root.file ("file/below")));
    EXPECT_TRUE (zq::createFolderTree (root.file ("a/b")));
    EXPECT_TRUE (zq::createFolderTree (root.file ("a/b")));
}

// A reader that opened the old file (held here by a second name) keeps seeing it whole; the
// target gets the new bytes at once and whole; no temporary file stays behind.
TEST (StagedFile, ReplacesWholeWhileReadersKeepTheOldFile)
{
    qmtest::TemporaryFolder root;
    const auto target = root.file ("state.bin");
    const auto held = root.file ("held");
    ASSERT_TRUE (target.replaceWithText ("old content"));
    ASSERT_TRUE (linkTo (target, held));

    const juce::String next ("new content, longer than the old one");
    ASSERT_TRUE (zq::replaceFileWhole (target, next.toRawUTF8(), (size_t)next.length()));
    EXPECT_EQ (held.loadFileAsString(), "old content");
    EXPECT_EQ (target.loadFileAsString(), next);
    EXPECT_EQ (namesIn (root.get()), juce::StringArray ("held", "state.bin"));
}

TEST (StagedFile, CreatingNeverReplacesAnExistingFile)
{
    qmtest::TemporaryFolder root;
    const auto target = root.file ("initial.bin");
    EXPECT_EQ (zq::createFileOnce (target, "first", 5), zq::StagedFile::Creation::created);
    EXPECT_EQ (target.loadFileAsString(), "first");

    // The file appears while the staged one is being written.
    zq::StagedFile staged (target.getSiblingFile ("other.bin"));
    ASSERT_TRUE (staged.write ("second", 6));
    ASSERT_TRUE (target.getSiblingFile ("other.bin").replaceWithText ("made meanwhile"));
    EXPECT_EQ (staged.createTarget(), zq::StagedFile::Creation::targetExists);
    EXPECT_EQ (target.getSiblingFile ("other.bin").loadFileAsString(), "made meanwhile");

    EXPECT_EQ (zq::createFileOnce (target, "third", 5), zq::StagedFile::Creation::targetExists);
    EXPECT_EQ (target.loadFileAsString(), "first");
}

TEST (StagedFile, AFileThatCannotBeWrittenLeavesTheTargetAlone)
{
    qmtest::TemporaryFolder root;
    zq::StagedFile staged (root.file ("missing folder/state.bin"));
    EXPECT_FALSE (staged.isOpen());
    EXPECT_FALSE (staged.write ("x", 1));
    EXPECT_FALSE (staged.replaceTarget());
    EXPECT_EQ (staged.createTarget(), zq::StagedFile::Creation::failed);
}

// What a killed writer leaves goes at the next start; what a living one writes stays, and so
// does every other file, hidden or not.
TEST (StagedFile, AbandonedTemporariesAreRemovedLiveOnesKept)
{
    qmtest::TemporaryFolder root;
    const auto abandoned = root.file (".default.bin.0badf00d.tmp");
    ASSERT_TRUE (abandoned.replaceWithText ("half"));
    ASSERT_TRUE (root.file (".default.bin.0badf00d.tmp-journal").replaceWithText ("j"));
    for (const auto* name : {".hidden", "default.bin", ".default.bin.tmp", ".x.notahexnumber.tmp"})
        ASSERT_TRUE (root.file (name).replaceWithText ("keep"));

    zq::StagedFile live (root.file ("initial.bin"));
    ASSERT_TRUE (live.write ("being written", 13));
    ASSERT_TRUE (zq::StagedFile::isTemporaryName (live.getTemporaryFile().getFileName()));

    zq::removeAbandonedTemporaries (root.get());
    EXPECT_FALSE (abandoned.exists());
    EXPECT_FALSE (root.file (".default.bin.0badf00d.tmp-journal").exists());
    EXPECT_TRUE (live.getTemporaryFile().existsAsFile());
    for (const auto* name : {".hidden", "default.bin", ".default.bin.tmp", ".x.notahexnumber.tmp"})
        EXPECT_TRUE (root.file (name).exists()) << name;

    EXPECT_EQ (live.createTarget(), zq::StagedFile::Creation::created);
    EXPECT_EQ (root.file ("initial.bin").loadFileAsString(), "being written");
}

TEST (SetAside, DamagedFilesAndFoldersGoBesideUnderAFreeName)
{
    qmtest::TemporaryFolder root;
    const auto file = root.file ("standalone.xml");
    const auto damaged = [] (const juce::File& f)
    { return !f.existsAsFile() || f.loadFileAsString() != "good"; };

    ASSERT_TRUE (file.replaceWithText ("good"));
    EXPECT_EQ (zq::setAsideDamaged (file, damaged), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    ASSERT_TRUE (file.replaceWithText ("bad 1"));
    EXPECT_EQ (zq::setAsideDamaged (file, damaged), root.file ("standalone.xml.damaged"));
    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (zq::setAsideDamaged (file, damaged), root.file ("standalone.xml-2.damaged"));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (root.file ("standalone.xml.damaged").loadFileAsString(), "bad 1");
    EXPECT_TRUE (root.file ("standalone.xml-2.damaged").isDirectory());
    EXPECT_EQ (zq::setAsideDamaged (file, damaged), juce::File()) << "nothing there";
}

// Another process put a sound file in place between the check and the move: it stays.
TEST (SetAside, ASoundFileThatCameMeanwhileGoesBack)
{
    qmtest::TemporaryFolder root;
    const auto file = root.file ("presets.db");
    ASSERT_TRUE (file.replaceWithText ("bad"));
    int calls = 0;
    const auto damaged = [&] (const juce::File& f)
    {
        const bool bad = f.loadFileAsString() != "good";
        if (calls++ == 0)
            file.replaceWithText ("good");
        return bad;
    };
    EXPECT_EQ (zq::setAsideDamaged (file, damaged), juce::File());
    EXPECT_EQ (file.loadFileAsString(), "good");
    EXPECT_EQ (namesIn (root.get()), juce::StringArray ("presets.db"));
}

TEST (SetAside, OnlyEmptyFilesAreRemoved)
{
    qmtest::TemporaryFolder root;
    const auto file = root.file ("presets.db");
    EXPECT_TRUE (zq::removeIfEmpty (file)) << "nothing there";
    ASSERT_TRUE (file.create());
    EXPECT_TRUE (zq::removeIfEmpty (file));
    EXPECT_FALSE (file.exists());
    ASSERT_TRUE (file.replaceWithText ("data"));
    EXPECT_FALSE (zq::removeIfEmpty (file));
    EXPECT_EQ (file.loadFileAsString(), "data");
    EXPECT_EQ (namesIn (root.get()), juce::StringArray ("presets.db"));
}
} // namespace

namespace
{
// What another process does to the name while removeIf works on it, from inside the check that
// removeIf asks before its move (call 0) or after it, of the moved file (call 1).
struct RaceCase
{
    const char* name;
    int actsInCall;    // -1: nobody else acts
    const char* puts;  // what the other process writes at the name; nullptr: it removes the file
    bool removed;      // removeIf's answer
    const char* after; // the folder afterwards: "name=content" entries, the file at the name first
};

TEST (SafeRemoval, AFileAnotherProcessPutsAtTheNameMeanwhileStays)
{
    const RaceCase cases[] = {
        {"nobody else: the empty file goes", -1, "", true, ""},
        {"a sound file replaces it before the move: it stays", 0, "sound", false, "presets.db=sound"},
        {"an empty file replaces it before the move: it goes too", 0, "", true, ""},
        {"it is removed before the move", 0, nullptr, true, ""},
        {"a sound file comes while the old one is away: only the old one goes", 1, "sound", false,
         "presets.db=sound"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        qmtest::TemporaryFolder root;
        const auto file = root.file ("presets.db");
        ASSERT_TRUE (file.create());
        int calls = 0;
        const auto empty = [&] (const juce::File& f) -> bool
        {
            const bool holds = f.existsAsFile() && f.getSize() == 0;
            if (calls++ == c.actsInCall)
            {
                if (c.puts == nullptr)
                    file.deleteFile();
                else
                {
                    EXPECT_TRUE (zq::replaceFileWhole (file, c.puts, std::strlen (c.puts)));
                }
            }
            return holds; // the answer of the moment before the other process acted
        };
        EXPECT_EQ (zq::removeIf (file, empty), c.removed);
        juce::StringArray contents;
        for (const auto& name : namesIn (root.get()))
            contents.add (name + "=" + root.file (name).loadFileAsString());
        EXPECT_EQ (contents.joinIntoString (","), c.after);
    }
}

// The worst interleaving: a sound file replaces the empty one before the move, and yet another
// comes while that one is away being checked. Both sound files are kept.
TEST (SafeRemoval, TwoFilesThatCameMeanwhileAreBothKept)
{
    qmtest::TemporaryFolder root;
    const auto file = root.file ("presets.db");
    ASSERT_TRUE (file.create());
    int calls = 0;
    const auto empty = [&] (const juce::File& f)
    {
        const bool holds = f.existsAsFile() && f.getSize() == 0;
        const auto call = calls++;
        if (call < 2)
        {
            const char* const text = call == 0 ? "first" : "second";
            EXPECT_TRUE (zq::replaceFileWhole (file, text, std::strlen (text)));
        }
        return holds;
    };
    EXPECT_FALSE (zq::removeIf (file, empty));
    EXPECT_EQ (file.loadFileAsString(), "second");
    EXPECT_EQ (namesIn (root.get()), juce::StringArray ("presets.db", "presets.db.damaged"));
    EXPECT_EQ (root.file ("presets.db.damaged").loadFileAsString(), "first");
}
} // namespace
