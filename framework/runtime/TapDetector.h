#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace zq
{
// Tap tempo: remembers the times of the last three taps and answers their rate once three taps
// arrived without a pause of more than three seconds. Every operation takes the detector's own
// lock, so taps and queries may come from different threads; nothing allocates.
class TapDetector
{
public:
    TapDetector() = default;

    // Records one tap at the current time.
    void tap();
    // Records one tap at the given time in milliseconds (the clock of `tap`).
    void tap (juce::int64 nowMilliseconds);

    int getNumTaps() const;
    // Seconds between taps; 0 unless three taps are recorded.
    float getIntervalSeconds() const;
    // Taps per second (times 60: beats per minute); 0 unless three taps are recorded.
    float getTapsPerSecond() const;

private:
    static constexpr int maxTaps = 3;

    const int numberOfTaps = maxTaps;
    const int resetTimeMilliseconds = 3000;
    juce::CriticalSection lock;
    std::array<juce::int64, maxTaps> tapTimes{};
    int count = 0;

    // The time from the first to the last tap of a full series, 0 otherwise.
    juce::int64 fullSeriesSpan_() const;
};
} // namespace zq
