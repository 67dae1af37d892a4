#pragma once

#include "product/dsp/TEffect.h"

#include <atomic>
#include <memory>

// Stands between host buffers of any size and a TEffect that processes frames of 32 samples. It
// works directly on the host's buffers while every block is a multiple of 32 samples; the first
// block that is not switches it, until the next reset, to re-blocking through input FIFOs, which
// adds 32 samples of latency (reported by getLatency). Every main input frame gets the library's
// anti-denormal noise frame added; subnormals are flushed to zero while a block renders (the
// caller's floating-point mode is restored afterwards). Input samples that are not finite enter
// the effect as 0, and finite ones are limited to +-inputLimit, far beyond any real signal, so
// one bad sample from outside never poisons the effect's filters for good.
//
// Thread: process, getLatency and setBpm on the audio thread. The parameter, mode and meter
// forwarders may be called from one control thread while a block renders (the effect hands them
// over). prepare, the side-chain count and reset are configuration calls, made while no block
// renders. Nothing here locks or allocates after construction.
// Limits: the first two main inputs are processed (more are ignored), up to 2 side-chain inputs,
// up to 8 outputs (further outputs are written silent); blocks of any length.
class TPublicEffect
{
public:
    static constexpr int maxMainInputs = 2;
    static constexpr int maxSideChains = 2;
    static constexpr int maxOutputs = 8;
    static constexpr int fifoSize = 24576;
    // +120 dB above full scale.
    static constexpr float inputLimit = 1.0e6f;

    explicit TPublicEffect (std::unique_ptr<TEffect> effect);
    virtual ~TPublicEffect();

    TPublicEffect (const TPublicEffect&) = delete;
    TPublicEffect& operator= (const TPublicEffect&) = delete;

    void reset();
    void prepare (int numInputs, int numOutputs, float sampleRate);
    void setSideChainCount (int count);

    // outputs: numOutputs channels; inputs: the main inputs, then the side-chain inputs.
    void process (float* const* outputs, const float* const* inputs, int numSamples);
    int getLatency (int hostBlockSize);

    float setNormalisedParameter (int index, bool onlyConvert, float normalised);
    float setParameter (int index, bool onlyConvert, float value);
    void setBpm (float bpm);
    float getMeterLevel (int meterIndex);
    void setMode (int mode);
    void decayMeters (int elapsedMs);

    TEffect& getEffect() { return *effect; }
    bool isAligned() const { return aligned.load (std::memory_order_relaxed); }

private:
    struct alignas (16) Fifo
    {
        float samples[fifoSize];
    };

    void processChunk_ (float* const* outputs, const float* const* inputs, int numSamples);
    void processFrame_ (const float* const* sources, int position);
    void fillSilence_ (float* const* outputs, int from, int numSamples);

    std::unique_ptr<TEffect> effect;
    int numInputs = 2;
    int numOutputs = 2;
    int sideChainCount = 0;
    int fifoFill = 32;
    int pendingOutput = 0;
    std::unique_ptr<Fifo[]> fifos;         // one per source channel: main inputs, then side chains
    std::unique_ptr<FrameBuffer[]> frames; // 0-7 outputs, 8-11 inputs
    std::atomic<bool> aligned{true};
};
