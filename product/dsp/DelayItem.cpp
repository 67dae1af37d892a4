/*
 * Keeps a circular history of samples that writeFrame extends by one frame and the two reads look
 * back into. Both reads count back from the write index after it has advanced, so they belong
 * after the writeFrame of the same frame. The power-of-two size lets unsigned arithmetic and one
 * mask do the wrapping.
 */
#include "product/dsp/DelayItem.h"

#include <cmath>
#include <cstring>

inline namespace QM_DSP_PATH
{

namespace
{
std::uint32_t powerOfTwoAtLeast (int n)
{
    constexpr std::uint32_t largest = 1u << 30;
    std::uint32_t size = 1;
    // The cap ends the loop at 2^30, so the shift can't overflow for a huge n. 1000 gives 1024;
    // zero or a negative n gives 1.
    while (size < largest && static_cast<std::int64_t> (size) < n)
        size <<= 1;
    return size;
}

// (int)(x) where x fits an int; saturated where it does not, so no conversion is undefined.
std::int64_t truncateSaturated (double x)
{
    // True only for NaN, which would pass both range tests below.
    if (!(x == x))
        return 0;
    if (x >= 9.0e15)
        return static_cast<std::int64_t> (9.0e15);
    if (x <= -9.0e15)
        return static_cast<std::int64_t> (-9.0e15);
    return static_cast<std::int64_t> (x);
}

std::int32_t toInt32Saturated (std::int64_t x)
{
    if (x > INT32_MAX)
        return INT32_MAX;
    if (x < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t> (x);
}
} // namespace

DelayItem::DelayItem (int minimumSize, bool secondBuffer)
    : size (powerOfTwoAtLeast (minimumSize))
    , mask (size - 1)
    , writeIndex (size / 2)
{
    buffer = AlignedFloats (size);
    if (secondBuffer)
        second = AlignedFloats (size);
}

void DelayItem::clear()
{
    std::memset (buffer.data(), 0, size * sizeof (float));
    if (second.data() != nullptr)
        std::memset (second.data(), 0, size * sizeof (float));
    writeIndex = size / 2;
}

void DelayItem::writeFrame (const FrameBuffer& frame)
{
    float* b = buffer.data();
    if (writeIndex + frameSize <= size)
        std::memcpy (b + writeIndex, frame.data, sizeof (frame.data));
    else
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t> (frameSize); ++i)
            b[(writeIndex + i) & mask] = frame.data[i];
    writeIndex = (writeIndex + frameSize) & mask;
}

void DelayItem::readAdd (FrameBuffer& frame, int delay, float gain) const
{
    const float* b = buffer.data();
    // May wrap below zero, which the mask undoes: with size 1024, writeIndex 32 and delay 100,
    // -100 becomes 924. A delay above size - 32 would reach into newer samples.
    const std::uint32_t start =
        writeIndex - static_cast<std::uint32_t> (frameSize) - static_cast<std::uint32_t> (delay);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t> (frameSize); ++i)
        frame.data[i] += gain * b[(start + i) & mask];
}

int DelayItem::readModulated (FrameBuffer& frame, int currentDelay, float targetDelay, float gain) const
{
    const float* b = buffer.data();
    const std::int64_t target = truncateSaturated (static_cast<double> (targetDelay) * 8192.0);
    // The division can leave up to 31 units uncovered. Going from 0 to 100 steps by 3 and ends at
    // 96, and the next frame's step is 0.
    const std::int64_t stepSize = (target - currentDelay) / frameSize; // truncates toward zero
    for (int i = 0; i < frameSize; ++i)
    {
        const std::uint32_t pos = static_cast<std::uint32_t> (currentDelay + i * stepSize);
        const std::uint32_t whole = pos >> 13;
        const float u = static_cast<float> (pos & 8191u) * (1.0f / 8192.0f);
        // 35 is the frame's 32 plus the fixed 3 samples. The curve runs from y2 at u = 0 towards
        // the older y1, with y3 one sample newer than y2.
        const std::uint32_t j = writeIndex - 35u + static_cast<std::uint32_t> (i) - whole;
        const float y0 = b[(j - 2) & mask];
        const float y1 = b[(j - 1) & mask];
        const float y2 = b[j & mask];
        const float y3 = b[(j + 1) & mask];
        frame.data[i] =
            gain * (y2 + u * ((y1 - y3) * 0.5f + u * (2.0f * y1 - 2.5f * y2 + y3 - y0 * 0.5f +
                                                      u * (1.5f * (y2 - y1) + (y0 - y3) * 0.5f))));
    }
    // Returns the position reached, not the target, so the next frame continues without a jump.
    return toInt32Saturated (currentDelay + frameSize * stepSize);
}
} // namespace QM_DSP_PATH
