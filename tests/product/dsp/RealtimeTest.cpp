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

#include <cmath>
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
        biquads[1].processFrameTo (frames[1], frames[0]);
        firstOrders[0].processFrame (frames[0]);
        firstOrders[1].processFrame (frames[1]);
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
        MeterBallistics::processMonoPair (meters[0], frames[0], meters[1], frames[1]);
        meters[1].processStereo (frames[0], frames[1]);
        meters[1].decayFrame();
        meters[1].decayMs (20);
        meterDecibels (meters[0].getLevel());
    }
    EXPECT_EQ (counter.heapCalls(), 0u);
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
    meter.setFullScale (3.0f);
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            for (int k = 0; k < 3000; ++k)
                meter.processMono (dsptest::sineFrame (k % 50, 1000, 48000));
            done = true;
        });
    // Every reading is a whole level: finite, not negative, and of the order of the held
    // envelope (at most 3 dB) even while the smoothing is switched between VU and PPM.
    const float highestLevel = 10.0f;
    float lowest = 1e30f, highest = -1e30f;
    int changes = 0;
    while (!done.load())
    {
        meter.setMode (changes % 2);
        meter.setCalibration (-18.0f - static_cast<float> (changes % 3));
        meter.setFullScale (static_cast<float> (changes % 4));
        const float level = meter.getLevel();
        lowest = std::isfinite (level) ? std::min (lowest, level) : -1.0f;
        highest = std::max (highest, level);
        ++changes;
    }
    audio.join();
    EXPECT_GE (lowest, 0.0f);
    EXPECT_LE (highest, highestLevel);
    EXPECT_GT (meter.getLevel(), 1e-3f);
}
} // namespace

namespace
{
// Every block at every rate the framework allows and at the rate 1.0 effects are prepared with at
// construction: designs and processing stay defined (the sanitizer build runs this), and the real
// rates give finite output for the desk's own design frequencies.
TEST (Realtime, EveryBlockIsDefinedAtEveryRate)
{
    for (float rate :
         {1.0f, 11025.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f})
    {
        Biquad peak, shelf, dual, lowPass;
        FirstOrderFilter highPass, preEmphasis, playbackLowPass;
        for (Biquad* b : {&peak, &shelf, &dual, &lowPass})
            b->sampleRate = rate;
        for (FirstOrderFilter* f : {&highPass, &preEmphasis, &playbackLowPass})
            f->sampleRate = rate;
        peak.setPeak (0.7f, 4000, 0.4f);
        shelf.setHighShelf (-2.5f, 19500, 1, 1);
        dual.setDualShelf (150, 1.035142183f, 3000, 0.9332543f);
        lowPass.setLowPass (2.5f, 1.0f);
        highPass.setHighPass (36);
        preEmphasis.designMatched (7.08, 18220.7 * 7.08, 1, 18220.7 * 7.08);
        playbackLowPass.setLowPass (22000);

        Lfo wow;
        wow.setRate (rate / 32);
        wow.setFrequency (11.0f + 1.6f);
        MeterBallistics meter;
        meter.prepare (rate);
        meter.setMode (1);
        Oversampler oversampler;
        float work[4 * frameSize];
        BasicDelay delay (16384);
        delay.clear();
        int current = 0;

        bool finite = true;
        for (int k = 0; k < 100; ++k)
        {
            FrameBuffer left = dsptest::sineFrame (k, 1000, rate > 1 ? rate : 44100, 0.5);
            FrameBuffer right = left;
            peak.processFrame (left);
            shelf.processFrame (right);
            dual.processFrame (left);
            lowPass.processFrame (right);
            highPass.processFrame (left);
            preEmphasis.processFrame (left);
            playbackLowPass.processFrame (right);
            oversampler.upsample (left.data, work);
            oversampler.downsample (left.data, work);
            meter.processStereo (left, right);
            delay.writeFrame (left);
            current = delay.readModulated (
                left, current, (1.05f * 0.0004f + 2.02f * 0.007f) * rate * (1.0f + wow.next()), 1);
            for (float s : left.data)
                finite = finite && std::isfinite (s);
        }
        if (rate > 1.0f)
        {
            EXPECT_TRUE (finite) << rate;
            // A half-scale tone through the chain reads as a real level, not the floor.
            EXPECT_GT (meterDecibels (meter.getLevel()), -30.0f) << rate;
        }
        EXPECT_TRUE (std::isfinite (meter.getLevel())) << rate;
    }
}
} // namespace
