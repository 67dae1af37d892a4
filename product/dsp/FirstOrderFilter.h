#pragma once

#include "product/dsp/FrameBuffer.h"

// A first-order IIR filter, y = b0*x + b1*x1 + a1*y1 (the feedback coefficient is added), with
// its own sample rate so that one design call needs no other context. Designs compute in double
// precision and store single-precision coefficients; none of them prewarps.
// Stereo chains run the same difference equation in vector lanes with these coefficients
// (lanes::FirstOrder, StereoLanes.h); a test holds the two to the same samples.
// Thread: the owner's; processing allocates nothing. A design made while another thread runs the
// filter may be seen half-written: owners hand designs to the audio thread between frames.
class FirstOrderFilter
{
public:
    float sampleRate = 44100.0f; // set by the owner's prepare, which then repeats its designs
    float x1 = 0.0f;             // previous input
    float y1 = 0.0f;             // previous output
    float b0 = 1.0f;
    float b1 = 0.0f;
    float a1 = 0.0f;

    void processFrame (FrameBuffer& frame) { process_ (frame.data, frame.data); }
    void processFrameTo (FrameBuffer& destination, const FrameBuffer& source)
    {
        process_ (source.data, destination.data);
    }

    void clear(); // past input and output to 0, coefficients kept
    void setFlat();
    void copyCoefficientsFrom (const FirstOrderFilter& other);

    // f in Hz.
    void setHighPass (float f);
    // First-order low-pass matched at 0 Hz and at half the sample rate.
    void setLowPass (float f);
    // Shelf with gain 1 at low and `ratio` at high frequencies; flat when |ratio - 1| < 0.01.
    void setShelf (float f, float ratio);
    // The filter for the analogue H(s) = (p*s + q)/(r*s + t) whose gains at 0 Hz and at half the
    // sample rate follow the analogue ones.
    void designMatched (double p, double q, double r, double t);

private:
    void process_ (const float* in, float* out);
};
