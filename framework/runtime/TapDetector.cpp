/*
 * Keeps recent tap times oldest first and derives the tempo from the span between the first and
 * the last. Public operations take the lock themselves, while `fullSeriesSpan_` relies on its
 * caller holding it.
 */
#include "framework/runtime/TapDetector.h"

namespace zq
{
void TapDetector::tap()
{
    tap (juce::Time::currentTimeMillis());
}

void TapDetector::tap (juce::int64 nowMilliseconds)
{
    const juce::ScopedLock sl (lock);
    if (count > 0 && nowMilliseconds - tapTimes[(size_t)count - 1] > resetTimeMilliseconds)
        count = 0;

    // A full series drops its oldest tap, so the tempo follows the latest ones.
    if (count == numberOfTaps)
    {
        for (int i = 1; i < count; ++i)
            tapTimes[(size_t)i - 1] = tapTimes[(size_t)i];
        --count;
    }
    tapTimes[(size_t)count++] = nowMilliseconds;
}

int TapDetector::getNumTaps() const
{
    const juce::ScopedLock sl (lock);
    return count;
}

juce::int64 TapDetector::fullSeriesSpan_() const
{
    if (count != numberOfTaps)
        return 0;
    return tapTimes[(size_t)count - 1] - tapTimes[0];
}

float TapDetector::getIntervalSeconds() const
{
    const juce::ScopedLock sl (lock);
    const auto span = fullSeriesSpan_();
    // Taps in the same millisecond (or a clock that went back) give no tempo.
    if (span <= 0)
        return 0.0f;
    // Three taps enclose two gaps: taps at 0, 500 and 1000 ms give 0.5 seconds.
    return (float)span / (float)(count - 1) / 1000.0f;
}

float TapDetector::getTapsPerSecond() const
{
    const juce::ScopedLock sl (lock);
    const auto span = fullSeriesSpan_();
    if (span <= 0)
        return 0.0f;
    return (float)(count - 1) * 1000.0f / (float)span;
}
} // namespace zq
