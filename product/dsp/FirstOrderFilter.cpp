/*
 * Runs a one-pole, one-zero filter over frames and designs its coefficients from analogue
 * prototypes. Low-pass and shelf go through designMatched, while the high-pass has its own direct
 * formula. Designs leave x1 and y1 alone, so the signal history carries on across a coefficient
 * change until clear is called.
 */
#include "product/dsp/FirstOrderFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr double pi = 3.14159265358979323846;
} // namespace

void FirstOrderFilter::process_ (const float* in, float* out)
{
    float px = x1;
    float py = y1;
    for (int i = 0; i < frameSize; ++i)
    {
        // Read before out is written, which lets processFrame pass the same array as input and
        // output.
        const float x = in[i];
        const float y = b0 * x + b1 * px + a1 * py;
        out[i] = y;
        px = x;
        py = y;
    }
    x1 = px;
    y1 = py;
}

void FirstOrderFilter::clear()
{
    x1 = 0.0f;
    y1 = 0.0f;
}

void FirstOrderFilter::setFlat()
{
    b0 = 1.0f;
    b1 = 0.0f;
    a1 = 0.0f;
}

void FirstOrderFilter::copyCoefficientsFrom (const FirstOrderFilter& other)
{
    b0 = other.b0;
    b1 = other.b1;
    a1 = other.a1;
}

void FirstOrderFilter::setHighPass (float f)
{
    const double K = 2.0 * sampleRate;
    const double w = twoPi * f;
    const double c0 = K / (K + w);
    b0 = static_cast<float> (c0);
    // Opposite coefficients cancel a constant input exactly, so the gain at 0 Hz is 0.
    b1 = -b0;
    a1 = static_cast<float> ((K - w) / (K + w));
}

void FirstOrderFilter::setLowPass (float f)
{
    const float w = f * 6.283f; // this design has always used 6.283 here, not 2*pi
    designMatched (0.0, w, 1.0, w);
}

void FirstOrderFilter::setShelf (float f, float ratio)
{
    if (std::fabs (ratio - 1.0f) < 0.01f)
    {
        setFlat();
        return;
    }
    const float w = twoPi * f;
    // Makes reciprocal ratios mirror each other: at 1000 Hz, ratio 2 puts the zero at 500 and the
    // pole at 1000, and ratio 0.5 swaps them.
    const float a = ratio > 1.0f ? w : w * ratio;
    designMatched (ratio, a, 1.0, a);
}

void FirstOrderFilter::designMatched (double p, double q, double r, double t)
{
    const double K = 2.0 * sampleRate;
    const double P = pi * sampleRate;
    const double T = t / r;

    const double L = std::max (p / r, q / t);
    const double pn = p / L;
    const double qn = q / L;
    // Keeps the division for z finite when p is 0, as in the low-pass; z then becomes huge and the
    // last branch is taken.
    const double pSafe = std::fabs (pn) < 1e-8 ? 1e-8 : pn;

    // Normalised analogue gain at half the sample rate.
    double G = std::sqrt ((qn * qn + (pn * P) * (pn * P)) / (t * t + (r * P) * (r * P)));
    const double z = qn / pSafe;

    double W, X;
    if (z < 1e-6)
    {
        const double k = std::max (0.75, 1.0 - 0.075 * T / P);
        G = G * k;
        W = T * G;
        X = 0.0;
    }
    else if (T > z)
    {
        W = z * G * t / qn;
        X = L * z * G;
    }
    else
    {
        const double k = std::max (0.35, 1.0 - 0.13 * T / P);
        W = T * k;
        X = (qn / t) * T * k * L;
    }

    // The finished filter has gain H at half the sample rate and X / W at 0 Hz. The last two
    // branches make X / W equal q / t; the first has X = 0.
    const double H = L * G;
    b0 = static_cast<float> ((H * K + X) / (K + W));
    b1 = static_cast<float> ((X - H * K) / (K + W));
    a1 = static_cast<float> ((K - W) / (K + W));
}
