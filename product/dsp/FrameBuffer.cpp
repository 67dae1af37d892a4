/*
 * Implements the copy, fill, gain and mix operations on a frame, mostly four samples at a time.
 * Arithmetic loads samples into a vector, works on all lanes at once and stores them back. The
 * loops have no remainder step, so frameSize must stay a multiple of four.
 */
#include "product/dsp/FrameBuffer.h"

#include "product/dsp/NoiseGenerator.h"
#include "product/dsp/StereoLanes.h"

#include <cstring>

// Four samples at a time in the lanes of one vector.
namespace
{
using lanes::Lanes;

Lanes load (const float* p)
{
    Lanes v;
    // Copying bytes avoids reading the float array through a vector pointer, and asks no alignment
    // of p.
    std::memcpy (&v, p, sizeof (v));
    return v;
}

void store (float* p, Lanes v)
{
    std::memcpy (p, &v, sizeof (v));
}
} // namespace

void FrameBuffer::copyFrom (const FrameBuffer& source)
{
    std::memcpy (data, source.data, sizeof (data));
}

void FrameBuffer::fill (int kind)
{
    if (kind == fillNoise)
    {
        // Drawn one by one to keep the generator's sequence in sample order; each call advances
        // the shared generator by 32 draws.
        for (float& sample : data)
            sample = NoiseGenerator::draw();
        return;
    }
    const Lanes value = lanes::splat (kind == fillOnes ? 1.0f : 0.0f);
    for (int i = 0; i < frameSize; i += 4)
        store (data + i, value);
}

void FrameBuffer::scaleFrom (const FrameBuffer& source, float gain)
{
    const Lanes g = lanes::splat (gain);
    for (int i = 0; i < frameSize; i += 4)
        store (data + i, load (source.data + i) * g);
}

void FrameBuffer::add (const FrameBuffer& source)
{
    for (int i = 0; i < frameSize; i += 4)
        store (data + i, load (data + i) + load (source.data + i));
}

void FrameBuffer::addScaled (const FrameBuffer& source, float gain)
{
    const Lanes g = lanes::splat (gain);
    for (int i = 0; i < frameSize; i += 4)
        store (data + i, load (data + i) + load (source.data + i) * g);
}

void FrameBuffer::applyGain (float gain)
{
    const Lanes g = lanes::splat (gain);
    for (int i = 0; i < frameSize; i += 4)
        store (data + i, load (data + i) * g);
}
