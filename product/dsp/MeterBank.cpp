/*
 * Carries settings, decay requests and levels between a control thread and the meters on the audio
 * thread. Setters store a value and raise a version; beginFrame compares the version, applies
 * settings and pending decays, and must therefore run before the frame is measured. Levels are
 * published at once, or by MeterBatch::run when the bank is deferred to a batch.
 */
#include "product/dsp/MeterBank.h"

#include <cmath>
#include <limits>

inline namespace QM_DSP_PATH
{

namespace
{
// NaN marks a setting nobody has made, for which the meter keeps its own default.
constexpr float notSet = std::numeric_limits<float>::quiet_NaN();
}

MeterBank::MeterBank (int count_)
    : count (count_ < 1 ? 1 : (count_ > capacity ? capacity : count_))
    , calibration (notSet)
    , fullScale (notSet)
{
    for (auto& l : levels)
        l.store (1.0e-6f);
}

template <typename Value>
void MeterBank::changeSetting_ (std::atomic<Value>& setting, Value value)
{
    setting.store (value, std::memory_order_relaxed);
    // The version must follow the value: raised first, it could be taken as applied while the old
    // value is still read, and the change would be lost.
    settingsVersion.fetch_add (1, std::memory_order_release);
}

void MeterBank::setMode (int newMode)
{
    changeSetting_ (mode, newMode);
}

void MeterBank::setCalibration (float dB)
{
    changeSetting_ (calibration, dB);
}

void MeterBank::setFullScale (float dB)
{
    changeSetting_ (fullScale, dB);
}

void MeterBank::requestDecay (int elapsedMs)
{
    // Requests that arrive between two frames add up: 30 ms and 20 ms become one decay of 50 ms.
    decayMilliseconds.fetch_add (elapsedMs, std::memory_order_relaxed);
    decayRequests.fetch_add (1, std::memory_order_release);
}

void MeterBank::prepare (float sampleRate)
{
    applySettings_();
    for (int k = 0; k < count; ++k)
        meters[k].prepare (sampleRate);
}

void MeterBank::reset()
{
    for (int k = 0; k < count; ++k)
    {
        meters[k].reset();
        publish (k, 1.0e-6f);
    }
}

void MeterBank::beginFrame()
{
    if (settingsVersion.load (std::memory_order_acquire) != appliedVersion)
        applySettings_();

    if (decayRequests.load (std::memory_order_relaxed) != 0)
    {
        // The count is taken before the milliseconds. A request landing in between has its time
        // used now and causes a decay of 0 ms next frame, so no time is lost or used twice.
        decayRequests.exchange (0, std::memory_order_acquire);
        const int ms = decayMilliseconds.exchange (0, std::memory_order_relaxed);
        for (int k = 0; k < count; ++k)
        {
            meters[k].decayMs (ms);
            publish (k, meters[k].getLevel());
        }
    }
}

void MeterBank::applySettings_()
{
    // The version is read before the values, so a change arriving during this call leaves a newer
    // version and is applied again next frame.
    appliedVersion = settingsVersion.load (std::memory_order_acquire);
    const int m = mode.load (std::memory_order_relaxed);
    const float cal = calibration.load (std::memory_order_relaxed);
    const float full = fullScale.load (std::memory_order_relaxed);
    for (int k = 0; k < count; ++k)
    {
        if (m >= 0)
            meters[k].setMode (m);
        if (!std::isnan (cal))
            meters[k].setCalibration (cal);
        if (!std::isnan (full))
            meters[k].setFullScale (full);
    }
}

void MeterBank::processMono (const FrameBuffer* frames, int channels)
{
    const int n = channels < count ? channels : count;
    if (deferredTo != nullptr)
    {
        // The batch gets copies of the magnitudes, so the caller's frames may go once this
        // returns. A meter that finds the batch full is measured at once.
        for (int k = 0; k < n; ++k)
            if (FrameBuffer* m = deferredTo->add (*this, k))
                for (int i = 0; i < frameSize; ++i)
                    m->data[i] = std::fabs (frames[k].data[i]);
            else
                publish (k, meters[k].processMono (frames[k]));
        return;
    }
    if (n == 2)
        MeterBallistics::processMonoPair (meters[0], frames[0], meters[1], frames[1]);
    else if (n == 1)
        meters[0].processMono (frames[0]);
    for (int k = 0; k < n; ++k)
        publish (k, meters[k].getLevel());
}

void MeterBank::processStereo (const FrameBuffer& left, const FrameBuffer& right)
{
    if (FrameBuffer* m = deferredTo != nullptr ? deferredTo->add (*this, 0) : nullptr)
        for (int i = 0; i < frameSize; ++i)
            m->data[i] = (std::fabs (left.data[i]) + std::fabs (right.data[i])) * 0.5f;
    else
        publish (0, meters[0].processStereo (left, right));
}

FrameBuffer* MeterBatch::add (MeterBank& bank, int k)
{
    if (count == capacity)
        return nullptr;
    // The slot counts from here on, so the caller must fill the returned frame before run. A meter
    // may be added only once per run.
    banks[count] = &bank;
    meterIndexes[count] = k;
    return &magnitudes[count++];
}

void MeterBatch::run()
{
    MeterBallistics* meters[capacity];
    const FrameBuffer* frames[capacity];
    for (int j = 0; j < count; ++j)
    {
        meters[j] = &banks[j]->meter (meterIndexes[j]);
        frames[j] = &magnitudes[j];
    }
    MeterBallistics::processTogether (meters, frames, count);
    for (int j = 0; j < count; ++j)
        banks[j]->publish (meterIndexes[j], meters[j]->getLevel());
    // Empties the batch; the old magnitudes may stay, since each add hands its frame out to be
    // overwritten.
    count = 0;
}
} // namespace QM_DSP_PATH
