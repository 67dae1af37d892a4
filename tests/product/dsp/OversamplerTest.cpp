/*
 * Measures an oversampler with pure tones and ramps. run() sends sine frames up to four times the
 * rate and straight back down, and component() correlates the result with one frequency, so gain,
 * image level and phase delay each come from a ratio of complex sums. Bypass is compared sample by
 * sample instead, because there the output must be the input moved by whole samples. The filters
 * and the bypass history carry over from frame to frame, so consecutive frames must go in order
 * through one instance.
 */
#include "product/dsp/Oversampler.h"

#include "tests/product/dsp/Signals.h"

#include <complex>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using dsptest::pi;

// Component of `x` at `hz` (a coherent window: a whole number of periods).
std::complex<double> component (const std::vector<float>& x, std::size_t from, double hz, double rate)
{
    // The phase counts from sample 0 of `x`, not from `from`, so two sums over the same window
    // share a reference and their quotient gives gain and phase shift. The sum is not normalised:
    // a unit sine over N samples gives a magnitude of N / 2.
    std::complex<double> sum = 0;
    for (std::size_t n = from; n < x.size(); ++n)
        sum += double (x[n]) * std::polar (1.0, -2.0 * pi * hz * double (n) / rate);
    return sum;
}

struct RoundTrip
{
    std::vector<float> input, upsampled, output;
};

RoundTrip run (double hz, double rate, int frames)
{
    Oversampler o;
    RoundTrip r;
    float work[4 * frameSize];
    for (int k = 0; k < frames; ++k)
    {
        const FrameBuffer in = dsptest::sineFrame (k, hz, rate);
        FrameBuffer out;
        o.upsample (in.data, work);
        r.upsampled.insert (r.upsampled.end(), work, work + 4 * frameSize);
        o.downsample (out.data, work);
        r.input.insert (r.input.end(), in.data, in.data + frameSize);
        r.output.insert (r.output.end(), out.data, out.data + frameSize);
    }
    return r;
}

TEST (Oversampler, PassbandIsFlatAndImagesAreRejected)
{
    const double rate = 48000;
    for (double hz : {1500.0, 6000.0, 12000.0, 18000.0})
    {
        const RoundTrip r = run (hz, rate, 200);
        // 200 frames of 32 make 6400 samples, and the first half is left out so that the filters
        // have settled. At 18000 Hz the remaining 3200 samples hold exactly 1200 periods.
        const std::size_t from = r.input.size() - 3200; // a whole number of periods of each tone
        const double gain =
            std::abs (component (r.output, from, hz, rate) / component (r.input, from, hz, rate));
        EXPECT_NEAR (gain, 1.0, 1e-4) << hz << " Hz round trip";

        const double rate4 = 4 * rate;
        const std::size_t from4 = 4 * from;
        const double signal = std::abs (component (r.upsampled, from4, hz, rate4));
        // The window has 4 * 3200 = 12800 samples, so a unit sine sums to 6400, and 6400 / 12800 *
        // 2 = 1.
        EXPECT_NEAR (signal / (r.upsampled.size() - from4) * 2, 1.0, 1e-3) << hz << " Hz upsampled at unity";
        // Raising the rate by four repeats the spectrum around multiples of the old rate. For
        // 18000 Hz the copies below the new Nyquist frequency are at 30000, 66000 and 78000 Hz.
        for (double image : {rate - hz, rate + hz, 2 * rate - hz})
            EXPECT_LT (20 * std::log10 (std::abs (component (r.upsampled, from4, image, rate4)) / signal),
                       -70.0)
                << "image of " << hz << " Hz at " << image << " Hz";
    }
}

TEST (Oversampler, RoundTripDelaysByAboutFourSamples)
{
    const double rate = 48000;
    for (double hz : {1500.0, 6000.0})
    {
        const RoundTrip r = run (hz, rate, 200);
        const std::size_t from = r.input.size() - 3200;
        const double phase =
            std::arg (component (r.output, from, hz, rate) / component (r.input, from, hz, rate));
        // A delay of d samples turns the phase by -2 pi hz d / rate. At 1500 Hz one sample is pi /
        // 16, so a phase of -pi / 4 reads as 4 samples.
        const double delay = -phase / (2 * pi * hz / rate);
        EXPECT_GT (delay, 3.25) << hz;
        EXPECT_LT (delay, 4.75) << hz;
    }
}

TEST (Oversampler, BypassDelaysByExactlyTheLatency)
{
    for (int factor : {4, 2})
    {
        Oversampler o;
        o.setFactor (factor);
        const int delay = factor == 4 ? Oversampler::latencySamples : 3;
        for (int k = 0; k < 3; ++k)
        {
            FrameBuffer ramp, out;
            for (int i = 0; i < frameSize; ++i)
                ramp.data[i] = static_cast<float> (k * frameSize + i);
            if (k == 2)
                out.copyFrom (ramp); // in place works too
            o.bypass (k == 2 ? out : out, k == 2 ? out : ramp);
            for (int i = 0; i < frameSize; ++i)
            {
                // Ramp sample n has the value n, so each output value names the input sample it
                // came from. With a delay of 3, frame 1 starts with 32 - 3 = 29, which must come
                // from the history of frame 0.
                const int n = k * frameSize + i - delay;
                ASSERT_EQ (out.data[i], n < 0 ? 0.0f : static_cast<float> (n))
                    << "factor " << factor << " frame " << k;
            }
        }
    }
}

// Bypass clears the filters, so the next upsampled frame matches a fresh oversampler, and the
// history kept while running lets bypass continue the signal without a gap.
TEST (Oversampler, SwitchingBetweenRunningAndBypassIsClean)
{
    Oversampler used, fresh;
    float work[4 * frameSize], freshWork[4 * frameSize];
    const FrameBuffer a = dsptest::sineFrame (0, 1000, 44100), b = dsptest::sineFrame (1, 1000, 44100);
    used.upsample (a.data, work);
    used.storeBypassHistory (a);
    FrameBuffer out;
    used.bypass (out, b);
    // The delay is 4 here: outputs 0 to 3 are samples 28 to 31 of `a`, and outputs 4 to 31 are
    // samples 0 to 27 of `b`.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (out.data[i], a.data[frameSize - 4 + i]);
    for (int i = 4; i < frameSize; ++i)
        EXPECT_EQ (out.data[i], b.data[i - 4]);

    used.upsample (a.data, work);
    fresh.upsample (a.data, freshWork);
    for (int i = 0; i < 4 * frameSize; ++i)
        ASSERT_EQ (work[i], freshWork[i]) << i;

    // The bypass above left the end of `b` in the history, so without clearing it the next four
    // outputs would be old samples of `b` and not zeros.
    used.reset();
    used.bypass (out, b);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (out.data[i], 0.0f) << "reset clears the history";
}
} // namespace
