#pragma once

#include "product/dsp/CodePath.h"
#include "product/dsp/MeterBallistics.h"

#include <atomic>

inline namespace QM_DSP_PATH
{

class MeterBatch;

// Up to two meters whose settings and decay requests come from the control thread while their
// ballistics run on the audio thread. Settings and decays are picked up by `beginFrame` on the
// audio thread; levels are published after every frame and may be read from any thread.
class MeterBank
{
public:
    static constexpr int capacity = 2;

    explicit MeterBank (int count);

    // Control thread.
    void setMode (int mode);
    void setCalibration (float dB);
    void setFullScale (float dB);
    void requestDecay (int elapsedMs);

    // Any thread: the last published linear level of meter k.
    float level (int k) const { return levels[k].load (std::memory_order_relaxed); }

    // Configuration time (no frame running).
    void prepare (float sampleRate);
    void reset();

    // Audio thread.
    void beginFrame();
    MeterBallistics& meter (int k) { return meters[k]; }
    void publish (int k, float linearLevel) { levels[k].store (linearLevel, std::memory_order_relaxed); }
    void decayFrame (int k) { publish (k, meters[k].decayFrame()); }
    // Meter k measures frames[k], for the first `channels` meters; publishes their levels (or
    // hands the frames to the batch, which measures and publishes when it runs).
    void processMono (const FrameBuffer* frames, int channels);
    // Meter 0 measures the mean magnitude of the two frames, the same way.
    void processStereo (const FrameBuffer& left, const FrameBuffer& right);

    // Configuration time: from now on the meters measure when `batch` runs (null: at once).
    void deferTo (MeterBatch* batch) { deferredTo = batch; }

private:
    // Control thread: stores the value, then tells beginFrame that settings changed.
    template <typename Value>
    void changeSetting_ (std::atomic<Value>& setting, Value value);
    void applySettings_();

    int count;
    MeterBallistics meters[capacity];
    std::atomic<float> levels[capacity];

    std::atomic<int> mode{-1}; // -1: never set
    std::atomic<float> calibration;
    std::atomic<float> fullScale;
    std::atomic<unsigned> settingsVersion{0};
    unsigned appliedVersion = 0;

    std::atomic<int> decayRequests{0};
    std::atomic<int> decayMilliseconds{0};

    MeterBatch* deferredTo = nullptr;
};

// The meters of several banks, measured together once per frame by its owner (see
// MeterBallistics::processTogether), in about the time of one. Audio thread; fixed capacity.
class MeterBatch
{
public:
    static constexpr int capacity = MeterBallistics::maxTogether;

    // Storage for the magnitudes meter k of `bank` will measure; null when the batch is full.
    FrameBuffer* add (MeterBank& bank, int k);
    // Measures every meter added since the last run and publishes its level.
    void run();

private:
    MeterBank* banks[capacity] = {};
    int meterIndexes[capacity] = {};
    FrameBuffer magnitudes[capacity];
    int count = 0;
};
} // namespace QM_DSP_PATH
