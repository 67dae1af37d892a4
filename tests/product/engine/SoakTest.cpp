// Half a minute of the desk under a host's load (the benchmark bench_desk_soak runs it for as
// long as it is asked): the audio thread allocates nothing, frees nothing and takes no lock but
// the host events receiver's, which only a block with MIDI takes, once.
#include "tests/product/engine/DeskSoak.h"

#include <gtest/gtest.h>

TEST (DeskSoak, HalfAMinuteOfAutomationMidiAndStateSavesKeepsTheAudioThreadClean)
{
    ASSERT_TRUE (qmtest::LockCounter::isAvailable()) << "this program does not run under a sanitizer";
    producttest::DeskSoak soak;
    soak.runMessageThread (30000);
    const auto& counts = soak.stopAudio();

    EXPECT_GT (counts.blocks, 1000) << "the audio thread kept rendering";
    EXPECT_GT (counts.blocksWithMidi, 300);
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
    EXPECT_EQ (counts.locksInBlocksWithoutMidi, 0u);
    EXPECT_LE (counts.locksInBlocksWithMidi, (std::size_t)counts.blocksWithMidi);
    EXPECT_EQ (counts.samplesNotFinite, 0);
    EXPECT_GT (soak.stateSaves, 100);
    EXPECT_EQ (soak.emptyStateSaves, 0);
}
