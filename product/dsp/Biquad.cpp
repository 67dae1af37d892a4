/*
 * Runs a second-order filter over a frame or one sample at a time, and computes its coefficients
 * from frequencies, gains and ratios. The designs write only the coefficients and leave the four
 * past samples alone, so a running filter can be redesigned without a restart. Each design depends
 * on sampleRate, so it has to be made again when that changes.
 */
#include "product/dsp/Biquad.h"

#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
} // namespace

void Biquad::process_ (const float* in, float* out)
{
    float px1 = x1, px2 = x2, py1 = y1, py2 = y2;
    for (int i = 0; i < frameSize; ++i)
    {
        // The input is read before out[i] is written, because processFrame passes the same buffer
        // for both.
        const float x = in[i];
        const float y = b0 * x + b1 * px1 + b2 * px2 + a1 * py1 + a2 * py2;
        out[i] = y;
        px2 = px1;
        px1 = x;
        py2 = py1;
        py1 = y;
    }
    x1 = px1;
    x2 = px2;
    y1 = py1;
    y2 = py2;
}

float Biquad::processSample (float x)
{
    const float y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void Biquad::clear()
{
    x1 = x2 = y1 = y2 = 0.0f;
}

void Biquad::setFlat()
{
    b0 = 1.0f;
    b1 = b2 = a1 = a2 = 0.0f;
}

void Biquad::copyCoefficientsFrom (const Biquad& other)
{
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a1 = other.a1;
    a2 = other.a2;
}

void Biquad::setLowPass (float f, float damping)
{
    const double K = 2.0 * sampleRate;
    const double w = twoPi * f;
    const double d = damping;
    const double D = K * K + w * w + d * K * w;
    const double c0 = w * w / D;
    b0 = static_cast<float> (c0);
    b1 = static_cast<float> (2.0 * c0);
    b2 = b0;
    a1 = static_cast<float> (2.0 * (K * K - w * w) / D);
    a2 = static_cast<float> (-(K * K - d * K * w + w * w) / D);
}

void Biquad::setPeak (float gainDb, float f, float q)
{
    if (std::fabs (gainDb) < 0.01f)
    {
        setFlat();
        return;
    }
    // The bilinear transform puts s = K (1 - 1/z)/(1 + 1/z) with K twice the sample rate.
    const double K = 2.0 * sampleRate;
    const double w = twoPi * f;
    const double S = K * K + w * w;
    double N, M;
    if (gainDb > 0.0f)
    {
        const double A = std::pow (10.0, gainDb / 20.0);
        N = A * w / q;
        M = w / q;
    }
    else
    {
        // A cut swaps the roles of N and M, so its response is the inverse of the boost of the
        // same size.
        const double A = std::pow (10.0, -gainDb / 20.0);
        N = w / q;
        M = A * w / q;
    }
    const double D = S + M * K;
    b0 = static_cast<float> ((S + N * K) / D);
    b1 = static_cast<float> (2.0 * (w * w - K * K) / D);
    b2 = static_cast<float> ((S - N * K) / D);
    a1 = static_cast<float> (-2.0 * (w * w - K * K) / D);
    a2 = static_cast<float> ((M * K - S) / D);
}

void Biquad::setHighShelf (float gainDb, float f, float q1, float q2)
{
    if (std::fabs (gainDb) < 0.01f)
    {
        setFlat();
        return;
    }
    // Dividing by 40 makes A the square root of the gain: 12 dB gives A = 1.995 and A * A = 3.98,
    // the gain at high frequencies.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = twoPi * f;
    if (A > 1.0)
        setFromAnalogue_ (A * A, A * w / q1, w * w, w / q2, w * w);
    else
        setFromAnalogue_ (A * A, A * A * w / q2, A * A * w * w, A * w / q1, A * A * w * w);
}

void Biquad::setDualShelf (float f1, float r1, float f2, float r2)
{
    if (std::fabs (r1 - 1.0f) < 0.01f && std::fabs (r2 - 1.0f) < 0.01f)
    {
        setFlat();
        return;
    }
    const double w1 = twoPi * f1;
    const double w2 = twoPi * f2;
    double P1, Z1, A2, B2;
    if (r1 >= 1.0f)
    {
        P1 = w1;
        Z1 = w1 * r1;
    }
    else
    {
        P1 = w1 / r1;
        Z1 = w1;
    }
    if (r2 >= 1.0f)
    {
        A2 = w2 / r2;
        B2 = w2;
    }
    else
    {
        A2 = w2;
        B2 = w2 * r2;
    }
    // Scales the whole so that the gain at 0 Hz is r1, which leaves g equal to r2. With r1 = 2 and
    // r2 = 0.5, Z1 = 2 w1 and B2 = 0.5 w2, so g = 2 * 0.5 / 2 = 0.5.
    const double g = r1 * B2 * P1 / (A2 * Z1);
    // g (s + A2)(s + Z1) / ((s + B2)(s + P1))
    setFromAnalogue_ (g, g * (A2 + Z1), g * A2 * Z1, B2 + P1, B2 * P1);
}

void Biquad::setFromAnalogue_ (double n2, double n1, double n0, double d1, double d0)
{
    const double K = 2.0 * sampleRate;
    const double KK = K * K;
    const double D = KK + d1 * K + d0;
    b0 = static_cast<float> ((n2 * KK + n1 * K + n0) / D);
    b1 = static_cast<float> (2.0 * (n0 - n2 * KK) / D);
    b2 = static_cast<float> ((n2 * KK - n1 * K + n0) / D);
    // The feedback terms carry a minus sign because the difference equation adds them.
    a1 = static_cast<float> (-2.0 * (d0 - KK) / D);
    a2 = static_cast<float> (-(KK - d1 * K + d0) / D);
}
