/*
 * Feeds an effect that works in 32-sample frames from host blocks of whatever length. For each
 * block, process picks one of two paths: the direct one runs processFrame_ straight on the host
 * pointers, the other passes pieces to processChunk_, which queues input and keeps unsent output
 * between calls. Both paths render into the shared `frames` array, whose output frames also hold
 * the samples still counted by pendingOutput. The channel counts given to prepare bound the loops
 * here, and the parameter, tempo, mode and meter calls go straight to the effect.
 */
#include "product/dsp/TPublicEffect.h"

#include "product/dsp/AntiDenormalNoise.h"
#include "product/dsp/DenormalFlush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// These move together with the channel limits: eight outputs put the first input frame at 8, and
// four sources behind it make 12 frames in all.
constexpr int outputFrames = 0;
constexpr int inputFrames = 8;
constexpr int frameCount = 12;
constexpr int maxSources = TPublicEffect::maxMainInputs + TPublicEffect::maxSideChains;
// Blocks on the FIFO path are handled in pieces no longer than this, so a FIFO never overflows.
constexpr int fifoChunk = 8192;

void copySamples (float* destination, const float* source, int count)
{
    std::memcpy (destination, source, sizeof (float) * (size_t)count);
}

// A copy that makes NaN and infinities 0 and holds finite samples within +-limit; a sample
// within the limit is copied unchanged. Branch-free, so the loop runs four samples at a time.
void copyLimited (float* destination, const float* source, int count)
{
    constexpr float limit = TPublicEffect::inputLimit;
    constexpr float largest = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i)
    {
        const float x = source[i];
        const float magnitude = std::fabs (x);
        // NaN fails both comparisons and infinity is above the largest finite float, so both end
        // as 0. A finite -3.0e6 becomes -1.0e6.
        const float held = magnitude <= largest ? std::copysign (limit, x) : 0.0f;
        destination[i] = magnitude <= limit ? x : held;
    }
}
} // namespace

// make_unique zeroes the FIFO samples and fifoFill starts at 32, so the first frame rendered from
// the FIFOs is 32 samples of silence; that is the added latency.
TPublicEffect::TPublicEffect (std::unique_ptr<TEffect> effectToOwn)
    : effect (std::move (effectToOwn))
    , fifos (std::make_unique<Fifo[]> (maxSources))
    , frames (std::make_unique<FrameBuffer[]> (frameCount))
{
}

TPublicEffect::~TPublicEffect() = default;

void TPublicEffect::reset()
{
    effect->reset();
    aligned.store (true, std::memory_order_relaxed);
}

void TPublicEffect::prepare (int inputs, int outputs, float sampleRate)
{
    numInputs = inputs;
    numOutputs = outputs;
    effect->prepare (inputs, outputs, sampleRate);
}

void TPublicEffect::setSideChainCount (int count)
{
    sideChainCount = std::clamp (count, 0, maxSideChains);
}

// A block size of 64 answers the effect's latency alone, while 100 adds 32 because 100 % 32 is 4.
// Once process has left the direct path, 32 is added for multiples of 32 too. Sizes of 0 or less
// count as aligned.
int TPublicEffect::getLatency (int hostBlockSize)
{
    EffectInfo info; // preset as the record's defaults say
    effect->getInfo (info);
    const int block = std::max (hostBlockSize, 0);
    const bool direct = aligned.load (std::memory_order_relaxed) && block % frameSize == 0;
    return info.latencySamples + (direct ? 0 : frameSize);
}

void TPublicEffect::fillSilence_ (float* const* outputs, int from, int numSamples)
{
    for (int o = from; o < numOutputs; ++o)
        std::fill (outputs[o], outputs[o] + numSamples, 0.0f);
}

void TPublicEffect::process (float* const* outputs, const float* const* inputs, int numSamples)
{
    if (numOutputs < 1 || numSamples <= 0)
        return;
    // With no main input the effect is not run, so its state stands still while the outputs are
    // silent.
    if (numInputs < 1)
    {
        fillSilence_ (outputs, 0, numSamples);
        return;
    }

    ScopedDenormalFlush flushDenormals;

    // The sources: the first two main inputs, then the side-chain inputs that follow all the
    // main inputs in the host's array.
    const int mains = std::min (numInputs, (int)maxMainInputs);
    const float* sources[maxSources] = {};
    for (int c = 0; c < mains; ++c)
        sources[c] = inputs[c];
    // Side chains start at numInputs in the host's array, not at mains: with 4 main inputs,
    // sources[2] takes inputs[4], and inputs[2] and inputs[3] are skipped.
    for (int s = 0; s < sideChainCount; ++s)
        sources[mains + s] = inputs[numInputs + s];

    // pendingOutput must be 0 as well, because a direct frame would overwrite output samples that
    // the FIFO path has not handed out yet.
    const bool direct = numSamples % frameSize == 0 && pendingOutput == 0 && aligned.load();
    if (direct)
    {
        const int outs = std::min (numOutputs, (int)maxOutputs);
        for (int k = 0; k < numSamples; k += frameSize)
        {
            // The sources are copied into `frames` before an output of this stretch is written, so
            // an output may be the same buffer as an input.
            processFrame_ (sources, k);
            for (int o = 0; o < outs; ++o)
                copySamples (outputs[o] + k, frames[outputFrames + o].data, frameSize);
        }
    }
    else
    {
        aligned.store (false, std::memory_order_relaxed);
        for (int done = 0; done < numSamples; done += fifoChunk)
        {
            const int count = std::min (fifoChunk, numSamples - done);
            float* chunkOutputs[maxOutputs];
            for (int o = 0; o < std::min (numOutputs, (int)maxOutputs); ++o)
                chunkOutputs[o] = outputs[o] + done;
            const float* chunkSources[maxSources];
            for (int c = 0; c < mains + sideChainCount; ++c)
                chunkSources[c] = sources[c] + done;
            processChunk_ (chunkOutputs, chunkSources, count);
        }
    }
    fillSilence_ (outputs, maxOutputs, numSamples);
}

void TPublicEffect::processFrame_ (const float* const* sources, int position)
{
    const int mains = std::min (numInputs, (int)maxMainInputs);
    const FrameBuffer& noise = antiDenormalNoise();
    for (int c = 0; c < mains + sideChainCount; ++c)
    {
        FrameBuffer& frame = frames[inputFrames + c];
        copyLimited (frame.data, sources[c] + position, frameSize);
        if (c < mains)
            frame.add (noise);
    }
    effect->processFrame (&frames[outputFrames], &frames[inputFrames], sideChainCount);
}

// fifoFill + pendingOutput is 32 on entry and on return, which guarantees a full input frame
// whenever the output runs out. From fill 32 and pending 0, a block of 10 queues up to 42, renders
// one frame, hands out 10 and leaves 10 and 22. A second block of 10 only copies samples 10 to 19
// of that frame and leaves 20 and 12.
void TPublicEffect::processChunk_ (float* const* outputs, const float* const* sources, int n)
{
    const int mains = std::min (numInputs, (int)maxMainInputs);
    const int sourceCount = mains + sideChainCount;
    const int outs = std::min (numOutputs, (int)maxOutputs);

    for (int c = 0; c < sourceCount; ++c)
        copySamples (fifos[c].samples + fifoFill, sources[c], n);
    fifoFill += n;

    if (pendingOutput > n)
    {
        for (int o = 0; o < outs; ++o)
            copySamples (outputs[o], frames[outputFrames + o].data + frameSize - pendingOutput, n);
        pendingOutput -= n;
        return;
    }

    for (int o = 0; o < outs; ++o)
        copySamples (outputs[o], frames[outputFrames + o].data + frameSize - pendingOutput, pendingOutput);
    int written = pendingOutput;
    int read = 0;
    const float* fifoSources[maxSources];
    for (int c = 0; c < sourceCount; ++c)
        fifoSources[c] = fifos[c].samples;
    while (written < n)
    {
        processFrame_ (fifoSources, read);
        const int count = std::min (frameSize, n - written);
        for (int o = 0; o < outs; ++o)
            copySamples (outputs[o] + written, frames[outputFrames + o].data, count);
        // Counts the whole frame even if only part of it was copied. With n 40 and nothing
        // pending, written ends at 64 and 24 samples stay in the frame for the next call.
        written += frameSize;
        read += frameSize;
    }
    pendingOutput = written - n;
    fifoFill -= read;
    // The kept samples, at most 32, can overlap their new place, hence memmove.
    for (int c = 0; c < sourceCount; ++c)
        std::memmove (fifos[c].samples, fifos[c].samples + read, sizeof (float) * (size_t)fifoFill);
}

float TPublicEffect::setNormalisedParameter (int index, bool onlyConvert, float normalised)
{
    return effect->setNormalisedParameter (index, onlyConvert, normalised);
}

float TPublicEffect::setParameter (int index, bool onlyConvert, float value)
{
    return effect->setParameter (index, onlyConvert, value);
}

void TPublicEffect::setBpm (float bpm)
{
    effect->setBpm (bpm);
}
float TPublicEffect::getMeterLevel (int meterIndex)
{
    return effect->getMeterLevel (meterIndex);
}
void TPublicEffect::setMode (int mode)
{
    effect->setMode (mode);
}
void TPublicEffect::decayMeters (int elapsedMs)
{
    effect->decayMeters (elapsedMs);
}
