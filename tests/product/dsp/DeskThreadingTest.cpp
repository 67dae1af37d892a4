/*
 * Drives one desk from two threads at once. The audio thread renders a fixed number of blocks
 * while the test's own thread keeps calling the control functions until done is set; atomics carry
 * the findings back.
 */
#include "product/dsp/ConsoleTape.h"
#include "tests/product/dsp/DeskTestRig.h"
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace
{
// Parameters, mode changes and meter reads hammered from one thread while another renders: the
// desk must stay finite, allocate nothing on the audio thread, and (under ThreadSanitizer) show
// no data race.
TEST (DeskThreading, ControlThreadHammersWhileTheAudioThreadRenders)
{
    desktest::DeskRig rig;
    rig.set (ConsoleTape::rowOversampling, 1.0f);
    const desktest::Signal in = desktest::noise (31, 0.8f, 256);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::atomic<std::size_t> audioAllocations{0};

    std::thread audio (
        [&]
        {
            const float* ins[] = {in.data(), in.data()};
            desktest::Signal left (256), right (256);
            float* outs[] = {left.data(), right.data()};
            // Counting starts after the output buffers exist, so their allocations stay out of the
            // result.
            qmtest::countThisThread (true);
            const std::size_t start = qmtest::threadHeapCalls();
            for (int block = 0; block < 3000; ++block)
            {
                // Mixed sizes move the block edges against the 32-sample frames: 128 is four
                // frames, 100 is not a whole number.
                const int n = block % 7 == 3 ? 100 : 128;
                rig.effect.process (outs, ins, n);
                (void)rig.effect.getLatency (n);
                for (int i = 0; i < n; ++i)
                    if (!std::isfinite (left[(size_t)i]) || !std::isfinite (right[(size_t)i]))
                        finite = false;
            }
            audioAllocations = qmtest::threadHeapCalls() - start;
            qmtest::countThisThread (false);
            // Set last, so the control calls go on through the whole rendering.
            done = true;
        });

    std::mt19937 random (5);
    std::uniform_int_distribution<int> row (0, ConsoleTape::rowCount - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    int calls = 0;
    while (!done)
    {
        rig.effect.setNormalisedParameter (row (random), false, value (random));
        // Switches off at call 50, on at call 100, and so on, so rendering also meets the reset
        // that switching on brings.
        if (++calls % 50 == 0)
            rig.effect.setMode (calls % 100 == 0 ? 1 : 0);
        for (int m = 0; m < 5; ++m)
            (void)rig.effect.getMeterLevel (m);
        if (calls % 20 == 0)
            rig.effect.decayMeters (20);
    }
    audio.join();
    EXPECT_TRUE (finite);
    EXPECT_EQ (audioAllocations.load(), 0u);
    // Fails if the rendering ended before a single control call was made.
    EXPECT_GT (calls, 0);
}
} // namespace
