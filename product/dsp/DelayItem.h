#pragma once

#include "product/dsp/AlignedFloats.h"
#include "product/dsp/CodePath.h"
#include "product/dsp/FrameBuffer.h"

#include <cstdint>

inline namespace QM_DSP_PATH
{

// A power-of-two circular delay line written one frame at a time, with fixed reads that add into
// a frame and a modulated read with four-point cubic interpolation.
// Thread: the owner's; only construction allocates. Owners clear every delay (through their
// reset) before the first frame.
// Latency: readModulated delays by 3 samples plus the modulated delay.
class DelayItem
{
public:
    // size: the smallest power of two not below `minimumSize` (at least 1, at most 2^30).
    explicit DelayItem (int minimumSize, bool secondBuffer = false);
    virtual ~DelayItem() = default;

    DelayItem (const DelayItem&) = delete;
    DelayItem& operator= (const DelayItem&) = delete;

    // Zeroes the buffers and puts the write index back to the middle.
    void clear();

    // Stores 32 samples from the write index on, wrapping at the end.
    void writeFrame (const FrameBuffer& frame);

    // After writeFrame: frame[i] += gain * (the input written `delay` samples before sample i).
    // delay 0 adds the frame just written.
    void readAdd (FrameBuffer& frame, int delay, float gain) const;

    // After writeFrame: frame[i] = gain * the input delayed by 3 + pos_i/8192 samples, where
    // pos glides linearly from currentDelay toward targetDelay*8192 (units of 1/8192 sample)
    // within the frame. Answers the new current delay. The frame may be the one just written.
    int readModulated (FrameBuffer& frame, int currentDelay, float targetDelay, float gain) const;

    int getSize() const { return static_cast<int> (size); }
    int getWriteIndex() const { return static_cast<int> (writeIndex); }

private:
    AlignedFloats buffer;
    AlignedFloats second; // empty unless asked for
    std::uint32_t size;
    std::uint32_t mask;
    std::uint32_t writeIndex;
};

// The delay line the desk uses (1024 samples for console crosstalk, 16384 for wow and flutter).
class BasicDelay : public DelayItem
{
public:
    using DelayItem::DelayItem;
    ~BasicDelay() override = default;
};
} // namespace QM_DSP_PATH
