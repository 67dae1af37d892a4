/*
 * Takes a stereo frame to four times its rate and back in two doubling or halving stages, each
 * splitting the signal over two allpass branches that share a vector. An oversampled frame goes
 * through upsample, then downsample on the work buffer; a frame that is not oversampled goes
 * through bypass, whose delay line storeHistory keeps filled in the meantime. Allpass states, held
 * odd-branch outputs and history carry over between calls, so frames must arrive in order.
 */
#include "product/dsp/StereoOversampler.h"

inline namespace QM_DSP_PATH
{

using lanes::Lanes;

namespace
{
// Branch coefficients: lanes 0/1 the even (A) branch, lanes 2/3 the odd (B) branch. A missing
// section of the shorter branch is skipped by taking the previous section's output.
Lanes branches (float a, float b)
{
    return Lanes{a, a, b, b};
}
// -1 is all bits set, so select takes its first vector in lanes 0 and 1 and its second in lanes 2
// and 3.
const lanes::Mask firstBranchOnly = {-1, -1, 0, 0};

Lanes duplicateLow (Lanes v)
{
    return Lanes{v[0], v[1], v[0], v[1]};
}
Lanes duplicateHigh (Lanes v)
{
    return Lanes{v[2], v[3], v[2], v[3]};
}
Lanes highToLow (Lanes v)
{
    return Lanes{v[2], v[3], 0.0f, 0.0f};
}
} // namespace

StereoOversampler::StereoOversampler()
{
    up1[0].a = branches (0.07472298f, 0.26194635f);
    up1[1].a = branches (0.48801798f, 0.702383f);
    // A coefficient of 0 does not make a section transparent: it gives y = s, then s = x, a delay
    // of one sample. That is why the B lanes of this section are masked out after it runs.
    up1[2].a = branches (0.89916646f, 0.0f);
    up2[0].a = branches (0.07076595f, 0.2578531f);
    up2[1].a = branches (0.51316756f, 0.81731737f);
    down1[0].a = branches (0.09886188f, 0.36036366f);
    down1[1].a = branches (0.7437546f, 0.0f);
    down2[0].a = branches (0.07472298f, 0.26194635f);
    down2[1].a = branches (0.48801798f, 0.702383f);
    down2[2].a = branches (0.89916646f, 0.0f);
}

void StereoOversampler::upsample (const Lanes* in, Lanes* work)
{
    // Working copies keep the states in registers while `work` is written.
    lanes::Allpass a0 = up1[0], a1 = up1[1], a2 = up1[2], b0 = up2[0], b1 = up2[1];
    for (int i = 0; i < frameSize; ++i)
    {
        // Both branches get the same input sample; their outputs become the even and odd samples
        // at twice the rate.
        const Lanes x = duplicateLow (in[i]);
        const Lanes s1 = a0.process (x);
        const Lanes s2 = a1.process (s1);
        const Lanes s3 = a2.process (s2);
        const Lanes stage1 = lanes::select (firstBranchOnly, s3, s2); // {even, even, odd, odd}

        // Both calls advance the same stage 2 states, so the earlier (even) sample must go first.
        // For i = 5 they fill work[10] and work[11], four consecutive output samples per channel.
        work[2 * i] = b1.process (b0.process (duplicateLow (stage1)));
        work[2 * i + 1] = b1.process (b0.process (duplicateHigh (stage1)));
    }
    up1[0] = a0;
    up1[1] = a1;
    up1[2] = a2;
    up2[0] = b0;
    up2[1] = b1;
}

void StereoOversampler::downsample (Lanes* out, const Lanes* work)
{
    const Lanes half = lanes::splat (0.5f);
    lanes::Allpass a0 = down1[0], a1 = down1[1], b0 = down2[0], b1 = down2[1], b2 = down2[2];
    Lanes held1 = heldOdd1, held2 = heldOdd2;
    for (int i = 0; i < frameSize; ++i)
    {
        // Stage 1: two pairs give two half-rate samples.
        Lanes halfRate[2];
        for (int p = 0; p < 2; ++p)
        {
            const Lanes s1 = a0.process (work[2 * i + p]);
            const Lanes s2 = a1.process (s1);
            const Lanes branch = lanes::select (firstBranchOnly, s2, s1); // {u, u, v, v}
            // The even branch is summed with the odd branch of the previous vector. Each branch
            // passes a constant unchanged, so a steady 1 gives 0.5 * (1 + 1) = 1. Lanes 2 and 3
            // hold no output and are ignored below.
            halfRate[p] = half * (branch + held1);
            held1 = highToLow (branch);
        }
        // Stage 2 on the pair of half-rate samples.
        const Lanes pair = Lanes{halfRate[0][0], halfRate[0][1], halfRate[1][0], halfRate[1][1]};
        const Lanes s1 = b0.process (pair);
        const Lanes s2 = b1.process (s1);
        const Lanes s3 = b2.process (s2);
        const Lanes branch = lanes::select (firstBranchOnly, s3, s2);
        const Lanes y = half * (branch + held2);
        held2 = highToLow (branch);
        out[i] = Lanes{y[0], y[1], 0.0f, 0.0f};
    }
    down1[0] = a0;
    down1[1] = a1;
    down2[0] = b0;
    down2[1] = b1;
    down2[2] = b2;
    heldOdd1 = held1;
    heldOdd2 = held2;
}

void StereoOversampler::storeHistory (const Lanes* in)
{
    for (int i = 0; i < 4; ++i)
        history[i] = in[frameSize - 4 + i];
}

void StereoOversampler::bypass (Lanes* out, const Lanes* in)
{
    Lanes last[4];
    // Saved first because `out` may be the same array as `in`, whose tail the next loop
    // overwrites.
    for (int i = 0; i < 4; ++i)
        last[i] = in[frameSize - 4 + i];
    // Runs downwards for the same reason: out[31] takes in[27] before in[27] is itself replaced.
    for (int i = frameSize - 1; i >= 4; --i)
        out[i] = in[i - 4];
    for (int i = 0; i < 4; ++i)
    {
        out[i] = history[i];
        history[i] = last[i];
    }
    clearFilters();
}

// Leaves the history alone, since bypass calls this just after storing the samples its next call
// will output.
void StereoOversampler::clearFilters()
{
    for (auto& s : up1)
        s.s = Lanes{};
    for (auto& s : up2)
        s.s = Lanes{};
    for (auto& s : down1)
        s.s = Lanes{};
    for (auto& s : down2)
        s.s = Lanes{};
    heldOdd1 = heldOdd2 = Lanes{};
}

void StereoOversampler::reset()
{
    clearFilters();
    for (auto& h : history)
        h = Lanes{};
}

// The history is left out: it only passes samples through and has no feedback that could decay
// slowly.
void StereoOversampler::settleState()
{
    for (auto& s : up1)
        s.s = lanes::settle (s.s);
    for (auto& s : up2)
        s.s = lanes::settle (s.s);
    for (auto& s : down1)
        s.s = lanes::settle (s.s);
    for (auto& s : down2)
        s.s = lanes::settle (s.s);
    heldOdd1 = lanes::settle (heldOdd1);
    heldOdd2 = lanes::settle (heldOdd2);
}
} // namespace QM_DSP_PATH
