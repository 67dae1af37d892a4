/*
 * Feeds test signals through a desk in host-sized blocks and measures what comes out. DeskRig owns
 * the wrapped effect: its constructor prepares and resets it, set changes parameters, and render
 * then runs whole signals through it. Filters and meters are not reset between calls to render, so
 * a second call continues from the state the first one left.
 */
#pragma once

#include "product/dsp/ConsoleTape.h"
#include "product/dsp/TPublicEffect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A desk inside its host wrapper, prepared like the setup prepares it, and helpers that render
// whole signals through it block by block.
namespace desktest
{
using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

inline Signal sine (double frequency, double rate, float amplitude, int length)
{
    Signal s ((size_t)length);
    for (int i = 0; i < length; ++i)
        s[(size_t)i] = amplitude * (float)std::sin (2.0 * M_PI * frequency * i / rate);
    return s;
}

// A linear congruential generator, so the same seed gives the same signal in every run. The upper
// 24 bits of the state run from 0 to 16777215; divided by 8388608 and lowered by 1 they span -1 to
// just below 1.
inline Signal noise (unsigned seed, float amplitude, int length)
{
    Signal s ((size_t)length);
    unsigned state = seed;
    for (auto& v : s)
    {
        state = state * 1664525u + 1013904223u;
        v = amplitude * ((float)(state >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

struct DeskRig
{
    explicit DeskRig (float rate = 44100.0f, int inputs = 2, int outputs = 2)
        : DeskRig (createConsoleTape(), rate, inputs, outputs)
    {
    }

    DeskRig (std::unique_ptr<TEffect> desk, float rate, int inputs = 2, int outputs = 2)
        : effect (std::move (desk))
        , numInputs (inputs)
        , numOutputs (outputs)
    {
        effect.prepare (inputs, outputs, rate);
        effect.setParameter (ConsoleTape::rowMeterFullScale, false, 3.0f);
        effect.reset();
    }

    void set (int row, float value) { effect.setParameter (row, false, value); }

    // Renders `input` (one signal per input channel) in blocks whose sizes `nextBlock` chooses;
    // a last block that runs past the end is fed silence, so it keeps its size.
    Channels render (const Channels& input, const std::function<int()>& nextBlock)
    {
        // Channel 0 sets the length for all: input needs at least numInputs channels, each exactly
        // this long, because the others are read and copied by the same positions.
        const int length = (int)input[0].size();
        Channels output ((size_t)numOutputs, Signal ((size_t)length, 0.0f));
        std::vector<const float*> in ((size_t)numInputs);
        std::vector<float*> out ((size_t)numOutputs);
        // nextBlock must return a positive size, or done never advances.
        for (int done = 0; done < length;)
        {
            const int n = nextBlock();
            // With 66150 samples and blocks of 512, 129 blocks reach 66048; the last one carries
            // 102 samples and 410 zeros.
            if (done + n > length)
            {
                Channels tailIn ((size_t)numInputs, Signal ((size_t)n, 0.0f));
                Channels tailOut ((size_t)numOutputs, Signal ((size_t)n, 0.0f));
                for (int c = 0; c < numInputs; ++c)
                {
                    std::copy (input[(size_t)c].begin() + done, input[(size_t)c].end(),
                               tailIn[(size_t)c].begin());
                    in[(size_t)c] = tailIn[(size_t)c].data();
                }
                for (int o = 0; o < numOutputs; ++o)
                    out[(size_t)o] = tailOut[(size_t)o].data();
                effect.process (out.data(), in.data(), n);
                // The effect wrote n samples, but only length - done of them fit the output; the
                // rest is dropped.
                for (int o = 0; o < numOutputs; ++o)
                    std::copy (tailOut[(size_t)o].begin(), tailOut[(size_t)o].begin() + (length - done),
                               output[(size_t)o].begin() + done);
                break;
            }
            for (int c = 0; c < numInputs; ++c)
                in[(size_t)c] = input[(size_t)c].data() + done;
            for (int o = 0; o < numOutputs; ++o)
                out[(size_t)o] = output[(size_t)o].data() + done;
            effect.process (out.data(), in.data(), n);
            done += n;
        }
        return output;
    }

    Channels render (const Channels& input, int blockSize = 512)
    {
        return render (input, [blockSize] { return blockSize; });
    }

    TPublicEffect effect;
    int numInputs;
    int numOutputs;
};

inline double rms (const Signal& s, size_t from = 0)
{
    // from must lie below s.size(): an empty range divides 0 by 0 and gives NaN.
    double sum = 0.0;
    for (size_t i = from; i < s.size(); ++i)
        sum += (double)s[i] * s[i];
    return std::sqrt (sum / (double)(s.size() - from));
}

inline double decibels (double ratio)
{
    // For amplitude ratios: 2 gives about 6.02 dB, and 0 gives minus infinity.
    return 20.0 * std::log10 (ratio);
}
} // namespace desktest
