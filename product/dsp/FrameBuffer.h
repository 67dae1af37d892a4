#pragma once

// One frame of audio: the unit every effect and building block of the DSP library processes.
// Thread: whoever owns the frame; the operations allocate nothing and may run on the audio thread.
// Ownership: effects receive arrays of frames (one per channel) and never own them.

constexpr int frameSize = 32;

struct alignas (16) FrameBuffer
{
    // What `fill` writes.
    enum FillKind
    {
        fillZeros = 0,
        fillOnes = 1,
        fillNoise = 2
    };

    // 16-byte aligned, so that the frame can be processed four samples at a time.
    float data[frameSize] = {};

    void copyFrom (const FrameBuffer& source);
    // fillNoise: 32 successive draws of the shared noise generator; fillOnes: 1.0; any other kind: 0.
    void fill (int kind);
    void scaleFrom (const FrameBuffer& source, float gain); // this := source * gain
    void add (const FrameBuffer& source);                   // this += source
    void addScaled (const FrameBuffer& source, float gain); // this += source * gain
    void applyGain (float gain);                            // this *= gain
};
