// A library whose file cannot be written: locked by another program, read-only, on a full disk.
// Each refusal says why, changes nothing in the file and keeps the index.
#include "tests/framework/presets/PresetTestSupport.h"
#include "tests/support/ScopedMount.h"

using presettest::bytesOf;
using presettest::product;
using presettest::RawDb;
using WriteFailure = zq::PresetManager::WriteFailure;
using OpenFailure = zq::PresetManager::OpenFailure;

namespace
{
// A library with one bank holding the preset "Kept".
void makeLibrary (const juce::File& file)
{
    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. A
    // failure here ends only this helper, and the calling test goes on.
    ASSERT_TRUE (zq::PresetManager::createDatabase (file));
    // The manager is local and gone when the helper returns, so each test meets the finished file
    // with a manager of its own.
    zq::PresetManager library (product, 0, file);
    ASSERT_TRUE (library.open (true, false));
    ASSERT_TRUE (library.insertBank (0, "Bank", {}, false));
    const juce::MemoryBlock content ("kept", 4);
    ASSERT_TRUE (library.insertPreset (0, 0, "Kept", 0, &content, true, false));
}
} // namespace

TEST (UnwritableLibrary, AReadOnlyFileOrFolderRefusesTheWritableOpenAndSaysSo)
{
    for (const bool wholeFolder : {false, true})
    {
        SCOPED_TRACE (wholeFolder ? "folder" : "file");
        qmtest::TemporaryFolder folder;
        const auto place = folder.get().getChildFile ("library");
        ASSERT_TRUE (place.createDirectory());
        const auto file = place.getChildFile ("presets.db");
        makeLibrary (file);
        // Taken while the file is still as the helper left it, so the comparison below covers the
        // refused open as a whole.
        const auto before = bytesOf (file);

        // Declared after the temporary folder and before the library: destruction runs in reverse,
        // so the library goes first, then the read-only state, and the folder last.
        qmtest::ScopedReadOnly readOnly (wholeFolder ? place : file);
        // The skip returns from the whole test, so when the file pass cannot be set up, the folder
        // pass is not tried either.
        if (!readOnly.isActive())
            GTEST_SKIP() << "neither a read-only bind mount nor a file mode could be set here";
        zq::PresetManager library (product, 0, file);
        EXPECT_FALSE (library.open (true, false));
        EXPECT_EQ (library.getLastOpenFailure(), OpenFailure::notWritable);
        EXPECT_EQ (library.getWriteFailure(), WriteFailure::readOnly);
        EXPECT_EQ (zq::PresetManager::describeWriteFailure (library.getWriteFailure()),
                   "The preset library could not be written: the file or its folder is read-only.");
        EXPECT_EQ (bytesOf (file).toBase64Encoding(), before.toBase64Encoding());

        // Read-only, it still lists what it holds.
        ASSERT_TRUE (library.open (false, false));
        EXPECT_EQ (library.getPresetName (0, 0), "Kept");
        // The second way to the same failure: here the open itself succeeded, because it asked for
        // no write access, and the change is what gets refused.
        EXPECT_FALSE (library.renamePreset (0, 0, "Other", false));
        EXPECT_EQ (library.getWriteFailure(), WriteFailure::readOnly);
        library.close();
    }
}

TEST (UnwritableLibrary, AFullDiskRefusesTheChangeKeepsTheLibraryAndTakesItOnceThereIsRoom)
{
    qmtest::TemporaryFolder folder;
    const auto place = folder.get().getChildFile ("disk");
    // The disk outlives the library declared below it, so the library's destructor runs while the
    // disk is still there.
    qmtest::ScopedSmallDisk disk (place, 256);
    if (!disk.isActive())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (mounting needs root)";
    const auto file = place.getChildFile ("presets.db");
    makeLibrary (file);

    zq::PresetManager library (product, 0, file);
    ASSERT_TRUE (library.open (true, false));
    // Filled only after the writable open has succeeded, so that the changes meet the full disk
    // and not the open.
    ASSERT_TRUE (disk.fill());
    // 64 * 1024 gives 65536 zeroed bytes, far more than the four bytes stored now, so the new
    // content cannot fit into the room of the old.
    const juce::MemoryBlock large (64 * 1024, true);
    EXPECT_FALSE (library.storePresetContent (0, 0, large, false));
    EXPECT_EQ (library.getWriteFailure(), WriteFailure::diskFull);
    EXPECT_EQ (zq::PresetManager::describeWriteFailure (library.getWriteFailure()),
               "The preset library could not be written: the disk is full.");
    // An empty preset brings no content but is refused too, and the count stays at 1, the preset
    // "Kept".
    EXPECT_FALSE (library.insertEmptyPreset (0, -1, false));
    EXPECT_EQ (library.getNumPresets (0), 1) << "the index keeps what the file holds";
    juce::MemoryBlock content;
    ASSERT_TRUE (library.readPresetContent (0, 0, content));
    // The refused store must not have cost the old content: the four bytes written by the helper
    // are still read back.
    EXPECT_EQ (content, juce::MemoryBlock ("kept", 4));

    // Full at open: the writable open is refused, and says why.
    library.close();
    EXPECT_FALSE (library.open (true, false));
    // A refused open reports twice: as the reason the open failed and as the write failure that
    // the message text is made from.
    EXPECT_EQ (library.getLastOpenFailure(), OpenFailure::diskFull);
    EXPECT_EQ (library.getWriteFailure(), WriteFailure::diskFull);

    disk.freeSpace();
    ASSERT_TRUE (library.open (true, false));
    // The block refused above now goes in at the same slot, which shows that only the missing room
    // stood in the way. Success also sets the write failure back to none.
    EXPECT_TRUE (library.storePresetContent (0, 0, large, false));
    EXPECT_EQ (library.getWriteFailure(), WriteFailure::none);
    library.close();
}

TEST (UnwritableLibrary, ALockHeldByAnotherProgramRefusesChangesUntilItsRelease)
{
    qmtest::TemporaryFolder folder;
    const auto file = folder.get().getChildFile ("presets.db");
    makeLibrary (file);
    zq::PresetManager library (product, 0, file);
    // Opened before the lock is taken, so the rename is the call that runs into it.
    ASSERT_TRUE (library.open (true, false));

    {
        RawDb other (file);
        // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
        // statement. It is held until the ROLLBACK at the end of this block.
        ASSERT_TRUE (other.exec ("BEGIN EXCLUSIVE"));
        EXPECT_FALSE (library.renamePreset (0, 0, "Renamed", false));
        EXPECT_EQ (library.getWriteFailure(), WriteFailure::inUse);
        EXPECT_EQ (zq::PresetManager::describeWriteFailure (library.getWriteFailure()),
                   "The preset library could not be written: another program is using it.");
        EXPECT_EQ (library.getPresetName (0, 0), "Kept") << "the index stays, though the file cannot be read";
        EXPECT_EQ (library.getNumBanks(), 1);
        other.exec ("ROLLBACK");
    }
    // The same call on the same manager succeeds without reopening: a refusal caused by a lock is
    // not lasting.
    EXPECT_TRUE (library.renamePreset (0, 0, "Renamed", false));
    EXPECT_EQ (library.getWriteFailure(), WriteFailure::none);
    EXPECT_EQ (library.getPresetName (0, 0), "Renamed");
}
