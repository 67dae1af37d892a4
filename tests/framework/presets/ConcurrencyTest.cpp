// Readers on other threads while the message thread changes and closes the library (this
// program runs under ThreadSanitizer in CI).
#include "tests/framework/presets/PresetTestSupport.h"

#include <atomic>
#include <thread>

using namespace presettest;

// One thread reads while this one renames presets and then closes the library. A read under the
// lock must find either all eight presets or none, never a state in between.
TEST (PresetConcurrency, ReadersSeeWholeChangesAndTheClosedDefaultsAfterClose)
{
    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 0);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
    for (int p = 0; p < 8; ++p)
        ASSERT_TRUE (library->putPreset (true, 0, -1, {"p", 0, stateContent ("c"), product}, false));

    std::atomic<bool> closed{false};
    // The reader counts its failures, and they are checked once after the join.
    std::atomic<int> badReads{0};
    std::thread reader (
        [&]
        {
            juce::MemoryBlock content;
            for (int i = 0; i < 3000; ++i)
            {
                // Read before the lock is taken: closed is set after close() returns, so true here
                // means there must be no presets. False allows 8 or 0, since the library may close
                // right after this line.
                const bool wasClosed = closed.load();
                const juce::ScopedReadLock sl (library->getLock());
                const auto presets = library->getNumPresets (0);
                const bool consistent = wasClosed ? presets == 0 : presets == 8 || presets == 0;
                bool contentRead = presets == 0;
                // The read stands first in the condition, so it runs for every preset and cannot
                // be skipped by an earlier success.
                for (int p = 0; p < presets; ++p)
                    contentRead = library->readPresetContent (0, p, content) || contentRead;
                if (!consistent || !contentRead ||
                    (presets > 0 && library->getPresetName (0, i % presets).isEmpty()))
                    ++badReads;
            }
        });

    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (library->renamePreset (0, i % 8, "renamed " + juce::String (i), false));
    library->close();
    closed = true;
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
    EXPECT_EQ (library->getNumPresets (0), 0);
}
