/*
 * Checks the first-order and second-order filters in two ways. Most tests design a filter, then
 * compute the gain from its coefficients and compare it with the analogue prototype or the
 * requested gain. The rest push frames through a filter to show that processing agrees with those
 * coefficients, stays bounded, and can be cleared without losing the design.
 */
#include "product/dsp/Biquad.h"
#include "product/dsp/FirstOrderFilter.h"
#include "tests/product/dsp/Signals.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
using dsptest::pi;

// The 19.5 kHz shelf lies above half of the two lowest rates, so the designs are also tried with
// corners that the sampled signal cannot contain.
const float sampleRates[] = {11025, 22050, 44100, 48000, 88200, 96000, 176400, 192000};

// The second-order terms are passed as 0, so both filter classes share one response formula.
double gainOf (const FirstOrderFilter& f, double hz)
{
    return std::abs (dsptest::response (f.b0, f.b1, 0, f.a1, 0, hz, f.sampleRate));
}

double gainOf (const Biquad& f, double hz)
{
    return std::abs (dsptest::response (f.b0, f.b1, f.b2, f.a1, f.a2, hz, f.sampleRate));
}

// The digital frequency that the bilinear transform (no prewarp) maps the analogue w onto.
double bilinearImage (double w, double rate)
{
    // The image lies below the analogue frequency, more so at low rates: 1000 Hz at a rate of
    // 11025 lands at about 974 Hz.
    return rate / pi * std::atan (w / (2.0 * rate));
}

// |(p s + q)/(r s + t)| at s = j w.
double analogueFirstOrder (double p, double q, double r, double t, double w)
{
    return std::abs (std::complex<double> (q, p * w) / std::complex<double> (t, r * w));
}

struct FirstOrderCase
{
    std::string name;
    std::function<void (FirstOrderFilter&)> design;
    double dcGain;
    std::function<double (double rate)> nyquistGain; // the analogue gain at half the rate
};

// Half the rate is pi * rate in rad/s. A plain bilinear low-pass would have no gain at all there;
// these designs are held to the analogue gain instead, about 0.045 for 1 kHz at 44100.
TEST (FirstOrderFilter, DesignsHoldTheirGainsAtEveryRate)
{
    const double w2700 = 6.2831855f * 2700.0f;
    const FirstOrderCase cases[] = {
        {"high-pass 13 Hz", [] (FirstOrderFilter& f) { f.setHighPass (13); }, 0.0,
         [] (double) { return 1.0; }},
        {"low-pass 1 kHz", [] (FirstOrderFilter& f) { f.setLowPass (1000); }, 1.0,
         [] (double rate)
         {
             // 6.283 is about 3e-5 smaller in proportion than the constant used for the shelves,
             // within the tolerance of 1e-4.
             const double w = 1000.0f * 6.283f;
             return analogueFirstOrder (0, w, 1, w, pi * rate);
         }},
        {"shelf 2700 Hz x2", [] (FirstOrderFilter& f) { f.setShelf (2700, 2); }, 1.0,
         [=] (double rate) { return analogueFirstOrder (2, w2700, 1, w2700, pi * rate); }},
        {"shelf 2700 Hz x0.5", [] (FirstOrderFilter& f) { f.setShelf (2700, 0.5f); }, 1.0,
         [=] (double rate)
         {
             // For a cut the corner is scaled by the ratio as well. (0.5 s + 0.5 w) / (s + 0.5 w)
             // equals (s + w) / (2 s + w), the exact inverse of the x2 shelf.
             const double a = 6.2831855f * 2700.0f * 0.5f;
             return analogueFirstOrder (0.5, a, 1, a, pi * rate);
         }},
        {"shelf ratio 1.005 is flat", [] (FirstOrderFilter& f) { f.setShelf (2700, 1.005f); }, 1.0,
         [] (double) { return 1.0; }},
    };
    for (const auto& c : cases)
        for (float rate : sampleRates)
        {
            FirstOrderFilter f;
            // The rate goes in before the design call, which computes the coefficients from it.
            f.sampleRate = rate;
            c.design (f);
            const auto where = ::testing::Message() << c.name << " at " << rate << " Hz";
            EXPECT_LT (std::fabs (f.a1), 1.0f) << where << ": stable";
            EXPECT_NEAR (gainOf (f, 0), c.dcGain, 1e-5) << where;
            EXPECT_NEAR (gainOf (f, rate / 2), c.nyquistGain (rate), 1e-4 * c.nyquistGain (rate) + 1e-6)
                << where;
        }
}

TEST (FirstOrderFilter, CornersSitWhereTheyAreDesigned)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        FirstOrderFilter f;
        f.sampleRate = rate;
        f.setHighPass (13);
        EXPECT_NEAR (gainOf (f, 13), std::sqrt (0.5), 1e-3) << rate;
        f.setLowPass (1000);
        EXPECT_NEAR (gainOf (f, 1000), std::sqrt (0.5), 0.02) << rate;
        f.setShelf (2700, 2);
        // The shelf is still rising at half the rate: at 44100 the analogue gain there is about
        // 1.989.
        EXPECT_NEAR (gainOf (f, rate / 2), 2.0, 0.08) << rate << ": close to the ratio at half the rate";
    }
    FirstOrderFilter flat;
    // A ratio this close to 1 gives exact pass-through coefficients, so they are compared without
    // tolerance.
    flat.setShelf (2700, 1.005f);
    EXPECT_EQ (flat.b0, 1.0f);
    EXPECT_EQ (flat.b1, 0.0f);
    EXPECT_EQ (flat.a1, 0.0f);
}

// One design with the gains it must reach. Unlike the first-order cases, the gain at half the rate
// is a fixed number, because the bilinear transform maps infinite analogue frequency there.
// gainAtDesign is read only when designW is above 0.
struct BiquadCase
{
    std::string name;
    std::function<void (Biquad&)> design;
    double dcGain;
    double nyquistGain;
    double designW; // analogue design frequency in rad/s (0: none checked)
    double gainAtDesign;
};

const double dB6 = std::pow (10.0, 6.0 / 20.0);

// At its design frequency the low-pass has a gain of 1 / d, so a damping of 1.414 gives about
// 0.707.
TEST (Biquad, DesignsHoldTheirGainsAtEveryRate)
{
    const double w1000 = 6.2831855f * 1000.0f;
    const BiquadCase cases[] = {
        {"low-pass 1 kHz d 1.414", [] (Biquad& f) { f.setLowPass (1000, 1.414f); }, 1, 0, w1000, 1 / 1.414f},
        {"peak +6 dB", [] (Biquad& f) { f.setPeak (6, 1000, 0.7f); }, 1, 1, w1000, dB6},
        {"peak -6 dB", [] (Biquad& f) { f.setPeak (-6, 1000, 0.7f); }, 1, 1, w1000, 1 / dB6},
        {"peak 0.005 dB is flat", [] (Biquad& f) { f.setPeak (0.005f, 1000, 0.7f); }, 1, 1, w1000, 1},
        {"high shelf +6 dB", [] (Biquad& f) { f.setHighShelf (6, 5000, 1, 1); }, 1, dB6, 0, 0},
        {"high shelf -9 dB at 19.5 kHz", [] (Biquad& f) { f.setHighShelf (-9, 19500, 1, 1); }, 1,
         std::pow (10.0, -9.0 / 20.0), 0, 0},
        {"high shelf 0.005 dB is flat", [] (Biquad& f) { f.setHighShelf (0.005f, 5000, 1, 1); }, 1, 1, 0, 0},
        {"dual shelf +0.3/-0.6 dB", [] (Biquad& f) { f.setDualShelf (150, 1.035142183f, 3000, 0.9332543f); },
         1.035142183f, 0.9332543f, 0, 0},
        {"dual shelf cut/boost", [] (Biquad& f) { f.setDualShelf (150, 0.8f, 3000, 1.25f); }, 0.8f, 1.25f, 0,
         0},
        {"dual shelf near 1 is flat", [] (Biquad& f) { f.setDualShelf (150, 1.005f, 3000, 0.995f); }, 1, 1, 0,
         0},
    };
    for (const auto& c : cases)
        for (float rate : sampleRates)
        {
            Biquad f;
            f.sampleRate = rate;
            c.design (f);
            const auto where = ::testing::Message() << c.name << " at " << rate << " Hz";
            EXPECT_TRUE (dsptest::stableSecondOrder (f.a1, f.a2)) << where;
            // Single-precision coefficients of low corners at high rates cost a few 1e-4 at DC.
            EXPECT_NEAR (gainOf (f, 0), c.dcGain, 5e-4 * c.dcGain) << where;
            // The low-pass has an expected gain of 0 here, which leaves only the fixed 1e-6 as
            // tolerance.
            EXPECT_NEAR (gainOf (f, rate / 2), c.nyquistGain, 1e-4 * c.nyquistGain + 1e-6) << where;
            if (c.designW > 0)
            {
                EXPECT_NEAR (gainOf (f, bilinearImage (c.designW, rate)), c.gainAtDesign,
                             2e-4 * c.gainAtDesign)
                    << where << " at its design frequency";
            }
        }
}

// The console's 3 Hz low-pass is always designed for 44100 Hz. A corner that low is at the limit of
// single-precision coefficients and state: the design stays stable and a step settles, but near
// 2 rather than at unity (the float rounding of a1 and a2 is as large as the input term 4*b0).
TEST (Biquad, ThreeHertzLowPassAt44100StaysStableAndBounded)
{
    Biquad f;
    f.sampleRate = 44100;
    f.setLowPass (3, 1);
    EXPECT_TRUE (dsptest::stableSecondOrder (f.a1, f.a2));
    EXPECT_LT (gainOf (f, 300), 1e-3);

    FrameBuffer ones;
    float last = 0;
    // 4000 frames of 32 samples are about 2.9 s, many times the roughly 53 ms time constant of a 3
    // Hz corner.
    for (int k = 0; k < 4000; ++k)
    {
        // Refilled each time, because processFrame overwrites its input with the output.
        ones.fill (FrameBuffer::fillOnes);
        f.processFrame (ones);
        ASSERT_LT (std::fabs (ones.data[frameSize - 1]), 2.5f) << "frame " << k;
        last = ones.data[frameSize - 1];
    }
    EXPECT_GT (last, 0.5f);
}

// The cut must be the inverse of the boost at every frequency tried, not just at the peak, so the
// two bandwidths have to match as well.
TEST (Biquad, BoostAndCutOfTheSamePeakCancel)
{
    Biquad boost, cut;
    boost.setPeak (6, 2500, 1.3f);
    cut.setPeak (-6, 2500, 1.3f);
    for (double hz : {20.0, 500.0, 2500.0, 8000.0, 20000.0})
        EXPECT_NEAR (gainOf (boost, hz) * gainOf (cut, hz), 1.0, 1e-5) << hz;
}

// Processing runs the difference equation: a sine leaves the filter scaled by the designed gain.
TEST (Filters, ProcessingFollowsTheResponse)
{
    const double rate = 48000, hz = 1500;
    Biquad peak;
    peak.sampleRate = static_cast<float> (rate);
    peak.setPeak (9, 1500, 2);
    FirstOrderFilter shelf;
    shelf.sampleRate = static_cast<float> (rate);
    shelf.setShelf (800, 3);

    // 1500 Hz at 48000 Hz: one period per frame, so a frame's RMS gives the amplitude exactly.
    double peakPower = 0, shelfPower = 0;
    for (int k = 0; k < 200; ++k)
    {
        const FrameBuffer in = dsptest::sineFrame (k, hz, rate);
        FrameBuffer a, b;
        peak.processFrameTo (a, in);
        b.copyFrom (in);
        shelf.processFrame (b);
        // The first 100 frames let the start-up transient die away before the power is summed.
        if (k >= 100)
            for (int i = 0; i < frameSize; ++i)
            {
                peakPower += double (a.data[i]) * a.data[i];
                shelfPower += double (b.data[i]) * b.data[i];
            }
    }
    const double samples = 100.0 * frameSize;
    // Twice the mean square is the squared amplitude of a sine, so with a unit input the root is
    // the filter's gain.
    EXPECT_NEAR (std::sqrt (2 * peakPower / samples), gainOf (peak, hz), 1e-4 * gainOf (peak, hz));
    EXPECT_NEAR (std::sqrt (2 * shelfPower / samples), gainOf (shelf, hz), 1e-4 * gainOf (shelf, hz));
}

// A frame is processed first so that the state has something to clear.
TEST (Filters, ClearKeepsTheDesign)
{
    Biquad b;
    b.setPeak (6, 1000, 1);
    FrameBuffer f = dsptest::sineFrame (0, 1000, 44100);
    b.processFrame (f);
    const float b0 = b.b0;
    b.clear();
    EXPECT_EQ (b.x1, 0.0f);
    EXPECT_EQ (b.y2, 0.0f);
    EXPECT_EQ (b.b0, b0);
}
} // namespace
