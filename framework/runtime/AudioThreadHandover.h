#pragma once

#include <atomic>
#include <functional>

namespace juce
{
class AudioProcessor;
}

namespace zq
{
/** Hands one prepared callback from the message thread to the audio thread, which runs it at
    the start of its next block, between two blocks. When no block of that processor comes
    within `timeoutMs`, the message thread runs the callback itself under the processor's
    callback lock; until the audio thread collects again, later hand-overs then run at once.

    publishAndWait: message thread only, one at a time. collect: audio thread only; costs one
    pointer comparison per block when nothing is asked (one atomic exchange when audio is
    running), no lock, no allocation.
*/
class AudioThreadHandover
{
public:
    AudioThreadHandover() = default;

    /** Install once, before the first hand-over. */
    void setCallback (std::function<void()> callbackToRun) { callback = std::move (callbackToRun); }

    /** Returns when the callback has run exactly once for this request. */
    void publishAndWait (juce::AudioProcessor& processor);

    /** First thing in every block, with the processor whose block it is. */
    void collect (juce::AudioProcessor& processor, bool audioIsRunning);

    bool isAudioRunning() const noexcept { return audioRunning.load(); }
    bool isDone() const noexcept { return done.load(); }

    int timeoutMs = 250;

private:
    void runCallback_();

    std::function<void()> callback;
    std::atomic<juce::AudioProcessor*> published{nullptr};
    std::atomic<bool> requested{false};
    std::atomic<bool> done{true};
    std::atomic<bool> audioRunning{true};
};
} // namespace zq
