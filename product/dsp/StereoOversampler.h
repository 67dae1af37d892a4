#pragma once

#include "product/dsp/CodePath.h"
#include "product/dsp/StereoLanes.h"

inline namespace QM_DSP_PATH
{

// Four-times oversampling of two channels through polyphase allpass half-band filters, the two
// channels and the two polyphase branches side by side in the vector lanes. The 128 oversampled
// values of a frame are held as 64 vectors {left[2j], right[2j], left[2j + 1], right[2j + 1]}.
// Its group delay is about 4 samples; `bypass` delays by exactly 4 samples instead.
class StereoOversampler
{
public:
    static constexpr int frameSize = 32;
    static constexpr int workSize = 64; // vectors of two oversampled samples

    StereoOversampler();

    // in: 32 stereo samples (lanes 0 and 1); work: 64 vectors.
    void upsample (const lanes::Lanes* in, lanes::Lanes* work);
    void downsample (lanes::Lanes* out, const lanes::Lanes* work);

    // Remembers the last four input samples, which `bypass` outputs first.
    void storeHistory (const lanes::Lanes* in);
    // out = in delayed by 4 samples; also clears the filters so that oversampling restarts cleanly.
    void bypass (lanes::Lanes* out, const lanes::Lanes* in);

    void clearFilters();
    // Tiny filter states to exact zeros (see lanes::settle).
    void settleState();
    void reset();

private:
    // Upsampling: stage 1 branches A (3 sections) and B (2) in lanes {A, A, B, B}; stage 2
    // branches A (2) and B (2).
    lanes::Allpass up1[3], up2[2];
    // Downsampling: stage 1 A (2 sections) and B (1), stage 2 A (3) and B (2).
    lanes::Allpass down1[2], down2[3];
    lanes::Lanes heldOdd1{}, heldOdd2{};
    lanes::Lanes history[4]{};
};
} // namespace QM_DSP_PATH
