#pragma once

#include "product/dsp/FrameBuffer.h"

// Four-times (or two-times) oversampling of one channel through polyphase half-band filters made
// of first-order allpass sections: upsample a 32-sample frame into the owner's work buffer (128
// samples at factor 4, 64 at factor 2), process there, downsample back.
// Latency: the round trip delays by about 4 samples at factor 4; bypass() gives exactly that delay
// (4 samples, 3 at factor 2) while oversampling is off, so a reported latency stays true.
// Thread: the owner's; allocates nothing. One oversampler per channel; StereoOversampler runs the
// same arithmetic for two channels in vector lanes (a test holds the two to the same samples).
class Oversampler
{
public:
    // Samples of delay that bypass() adds at factor 4.
    static constexpr int latencySamples = 4;

    void setFactor (int newFactor); // 2 or 4 (4 after construction)
    int getFactor() const { return factor; }

    // 32 input samples -> 32 * factor samples of `work`.
    void upsample (const float* input, float* work);
    // 32 * factor samples of `work` -> 32 output samples.
    void downsample (float* output, const float* work);

    // While oversampling is off: `output` is `input` delayed by the bypass history (4 samples at
    // factor 4, 3 at factor 2); then the filter states are cleared (not the history), so that the
    // oversampler restarts cleanly. The output may be the input frame.
    void bypass (FrameBuffer& output, const FrameBuffer& input);
    // While oversampling is on: keeps the last samples of the frame about to be upsampled as the
    // bypass history, so that switching to bypass continues without a gap.
    void storeBypassHistory (const FrameBuffer& frame);

    // Clears every filter state, the held odd-branch outputs and the history.
    void reset();

private:
    void clearFilters_();

    float upIntermediate[64] = {}; // output of the first upsampling stage
    float upState1[5] = {};        // stage 1: branch A (3 sections), branch B (2)
    float upState2[4] = {};        // stage 2: branch A (2), branch B (2)
    float downIntermediate[64] = {};
    float downState1[3] = {}; // first (128 -> 64) stage: branch A (2), branch B (1)
    float downHeld1 = 0;      // its previous odd-branch output
    float downState2[5] = {}; // second (64 -> 32) stage: branch A (3), branch B (2)
    float downHeld2 = 0;
    int factor = 4;
    float history[4] = {}; // the last input samples, for bypass
};
