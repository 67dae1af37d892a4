#pragma once

#include "product/dsp/FrameBuffer.h"

#include <cmath>
#include <complex>

// Small helpers shared by the DSP tests: test signals and the analytic response of a filter.
namespace dsptest
{
constexpr double pi = 3.14159265358979323846;

// Frame k of a sine of `frequency` Hz at `rate`, amplitude `amplitude`.
inline FrameBuffer sineFrame (int k, double frequency, double rate, double amplitude = 1.0)
{
    FrameBuffer f;
    for (int i = 0; i < frameSize; ++i)
        f.data[i] =
            static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * (k * frameSize + i) / rate));
    return f;
}

// Response at f Hz of y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 (feedback added).
inline std::complex<double> response (double b0, double b1, double b2, double a1, double a2, double f,
                                      double rate)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / rate);
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 - a1 * z1 - a2 * z2);
}

// Both poles strictly inside the unit circle.
inline bool stableSecondOrder (double a1, double a2)
{
    // Characteristic polynomial z^2 - a1 z - a2.
    return std::fabs (a2) < 1.0 && std::fabs (a1) < 1.0 - a2;
}
} // namespace dsptest
