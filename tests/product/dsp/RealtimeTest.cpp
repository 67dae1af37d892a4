#include "product/dsp/Biquad.h"
#include "product/dsp/Clipper.h"
#include "product/dsp/DelayItem.h"
#include "product/dsp/EngineParameters.h"
#include "product/dsp/FirstOrderFilter.h"
#include "product/dsp/Lfo.h"
#include "product/dsp/MeterBallistics.h"
#include "product/dsp/Oversampler.h"
#include "tests/product/dsp/Signals.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Everything a frame touches runs without a heap allocation once built.
TEST (Realtime, ProcessingAFrameAllocatesNothing)
{
    Biquad biquads[2];
    FirstOrderFilter firstOrders[2];
    BasicDelay delay (16384);
    Lfo lfo;
    const EngineParameterInfo row{mapExponential, 20, 20000, "f", "Hz"};
    FrameBuffer frames[2] = {dsptest::sineFrame (0, 440, 44100), dsptest::sineFrame (0, 880, 44100)};
    Clipper clipper;
    Oversampler oversampler;
    MeterBallistics meters[2];
    float work[4 * frameSize];

    qmtest::AllocationCounter counter;
    for (int k = 0; k < 50; ++k)
    {
        biquads[0].setPeak (3, 1000, 1);
        firstOrders[1].setShelf (2700, 2);
        Biquad::processPair (biquads[0], biquads[1], frames[0], frames[1]);
        FirstOrderFilter::processPair (firstOrders[0], firstOrders[1], frames[0], frames[1]);
        biquads[0].processFrame (frames[0]);
        frames[1].addScaled (frames[0], 0.5f);
        frames[1].fill (FrameBuffer::fillNoise);
        delay.writeFrame (frames[0]);
        delay.readAdd (frames[1], 88, 0.4f);
        delay.readModulated (frames[0], 0, 40.0f, 1.0f);
        lfo.setFrequency (0.8f + 0.01f * static_cast<float> (k));
        lfo.next();
        float v = 3.0f;
        row.toNormalised (v);
        row.fromNormalised (0.3f);
        clipper.setup (Clipper::sineKnee, 2, -1.9f, 0, -0.2f);
        oversampler.storeBypassHistory (frames[0]);
        oversampler.upsample (frames[0].data, work);
        clipper.process (work, 4 * frameSize);
        oversampler.downsample (frames[0].data, work);
        oversampler.bypass (frames[1], frames[0]);
        meters[0].setMode (k % 2);
        meters[0].setCalibration (-18);
        meters[0].processMono (frames[0]);
        meters[1].processStereo (frames[0], frames[1]);
        meters[1].decayFrame();
        meters[1].decayMs (20);
        meterDecibels (meters[0].getLevel());
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace

#include <atomic>
#include <thread>

namespace
{
// The message thread reads meter levels and changes meter settings while the audio thread
// processes frames; the values it exchanges are whole atomic values.
TEST (Realtime, MeterMayBeReadAndSetFromAnotherThread)
{
    MeterBallistics meter;
    meter.prepare (48000);
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            for (int k = 0; k < 3000; ++k)
                meter.processMono (dsptest::sineFrame (k % 50, 1000, 48000));
            done = true;
        });
    float lowest = 0;
    int changes = 0;
    while (!done.load())
    {
        meter.setMode (changes % 2);
        meter.setCalibration (-18.0f - static_cast<float> (changes % 3));
        meter.setFullScale (static_cast<float> (changes % 4));
        lowest = std::min (lowest, meterDecibels (meter.getLevel()));
        ++changes;
    }
    audio.join();
    EXPECT_GE (lowest, -10000.0f);
    EXPECT_GT (meter.getLevel(), 1e-3f);
}
} // namespace
