#pragma once

#include "product/dsp/FrameBuffer.h"

// A second-order IIR filter, y = b0*x + b1*x1 + b2*x2 + a1*y1 + a2*y2 (feedback coefficients are
// added), with its own sample rate so that one design call needs no other context. Designs are
// bilinear transforms without prewarping (callers prewarp when they need it), computed in double
// precision and stored as floats.
// Stereo chains run the same difference equation in vector lanes with these coefficients
// (lanes::Biquad, StereoLanes.h); a test holds the two to the same samples.
// Thread: the owner's; processing allocates nothing. A design made while another thread runs the
// filter may be seen half-written: owners hand designs to the audio thread between frames.
class Biquad
{
public:
    float x1 = 0.0f, x2 = 0.0f; // previous inputs, x1 the latest
    float y1 = 0.0f, y2 = 0.0f; // previous outputs
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float sampleRate = 44100.0f; // set by the owner's prepare, which then repeats its designs

    void processFrame (FrameBuffer& frame) { process_ (frame.data, frame.data); }
    void processFrameTo (FrameBuffer& destination, const FrameBuffer& source)
    {
        process_ (source.data, destination.data);
    }
    // One sample, for filters that run at the frame rate (one step per frame).
    float processSample (float x);

    void clear(); // past inputs and outputs to 0, coefficients kept
    void setFlat();
    void copyCoefficientsFrom (const Biquad& other);

    // Low-pass at f Hz with damping d (1/Q).
    void setLowPass (float f, float damping);
    // Peak of `gainDb` at f Hz, exactly that gain at f; flat when |gainDb| < 0.01. Boost and cut
    // of the same size mirror each other.
    void setPeak (float gainDb, float f, float q);
    // Unity at low frequencies, 10^(gainDb/20) at high ones; flat when |gainDb| < 0.01.
    void setHighShelf (float gainDb, float f, float q1, float q2);
    // Gain r1 at 0 Hz and r2 at high frequencies, with corners near f1 and f2; flat when both
    // ratios are within 0.01 of 1.
    void setDualShelf (float f1, float r1, float f2, float r2);

private:
    void process_ (const float* in, float* out);
    // Bilinear transform of (n2 s^2 + n1 s + n0)/(s^2 + d1 s + d0).
    void setFromAnalogue_ (double n2, double n1, double n0, double d1, double d0);
};
