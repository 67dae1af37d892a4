#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
class AudioProcessor;
}

namespace zq
{
/** An asynchronous update that runs at once when it can: on the message thread, without a
    message manager, or while `processor` renders non-realtime; from any other thread it is
    posted to the message thread (JUCE coalesces repeated posts into one callback).

    Updates never run twice at once: the immediate path and the posted one are serialised.
    Posting takes JUCE's queue lock: not for the audio thread (use RealtimeSafeNotifier there).
*/
class AsapUpdater : public juce::AsyncUpdater
{
public:
    AsapUpdater() = default;
    ~AsapUpdater() override;

    /** Any thread but the audio thread. */
    void triggerAsapUpdate();

    /** While this processor renders non-realtime, updates asked for off the message thread
        run at once on the asking thread. Null (the default) for none. Not owned. */
    void setProcessor (juce::AudioProcessor* processorToFollow) noexcept { processor = processorToFollow; }
    juce::AudioProcessor* getProcessor() const noexcept { return processor; }

    void handleAsyncUpdate() override;

    /** The update itself. */
    virtual void handleAsapUpdate() = 0;

protected:
    /** True when an update asked for now should run on the calling thread. */
    bool shouldUpdateAtOnce() const;

    /** Runs the update on the calling thread, after any that runs on another thread. */
    void runUpdateNow();

    /** Message thread: runs the update unless another thread is running it, in which case the
        update is posted again, so that the message thread never waits for that thread. */
    void runUpdateOrRetryLater();

private:
    std::atomic<juce::AudioProcessor*> processor{nullptr};
    juce::CriticalSection updateLock; // recursive: an update may ask for another
};
} // namespace zq
