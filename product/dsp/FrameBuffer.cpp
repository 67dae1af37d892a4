#include "product/dsp/FrameBuffer.h"

#include "product/dsp/NoiseGenerator.h"
#include "product/dsp/Simd.h"

using simd::Float4;

void FrameBuffer::copyFrom (const FrameBuffer& source)
{
    for (int i = 0; i < frameSize; i += 4)
        Float4::loadAligned (source.data + i).storeAligned (data + i);
}

void FrameBuffer::fill (int kind)
{
    if (kind == fillNoise)
    {
        for (float& sample : data)
            sample = NoiseGenerator::draw();
        return;
    }
    const auto value = Float4::broadcast (kind == fillOnes ? 1.0f : 0.0f);
    for (int i = 0; i < frameSize; i += 4)
        value.storeAligned (data + i);
}

void FrameBuffer::scaleFrom (const FrameBuffer& source, float gain)
{
    const auto g = Float4::broadcast (gain);
    for (int i = 0; i < frameSize; i += 4)
        (Float4::loadAligned (source.data + i) * g).storeAligned (data + i);
}

void FrameBuffer::add (const FrameBuffer& source)
{
    for (int i = 0; i < frameSize; i += 4)
        (Float4::loadAligned (data + i) + Float4::loadAligned (source.data + i)).storeAligned (data + i);
}

void FrameBuffer::addScaled (const FrameBuffer& source, float gain)
{
    const auto g = Float4::broadcast (gain);
    for (int i = 0; i < frameSize; i += 4)
        (Float4::loadAligned (data + i) + Float4::loadAligned (source.data + i) * g).storeAligned (data + i);
}

void FrameBuffer::applyGain (float gain)
{
    const auto g = Float4::broadcast (gain);
    for (int i = 0; i < frameSize; i += 4)
        (Float4::loadAligned (data + i) * g).storeAligned (data + i);
}
