#include "framework/runtime/AudioThreadHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zq
{
void AudioThreadHandover::publishAndWait (juce::AudioProcessor& processor)
{
    published.exchange (&processor);
    done.exchange (false);
    requested.exchange (true);

    const auto start = juce::Time::getMillisecondCounter();
    // Once timed out, take over even if a block of another processor marks audio as running
    // again meanwhile: the hand-over always completes.
    bool takeOver = !audioRunning.load();

    while (!done.load())
    {
        if (!takeOver)
        {
            juce::Thread::sleep (10);
            if (juce::Time::getMillisecondCounter() - start >= static_cast<juce::uint32> (timeoutMs) &&
                !done.load())
            {
                audioRunning.exchange (false);
                takeOver = true;
            }
        }
        else
        {
            // The processor player holds this lock around every block: no block runs meanwhile.
            const juce::ScopedLock betweenBlocks (processor.getCallbackLock());
            if (published.load() == &processor && requested.exchange (false))
                runCallback_();
        }
    }
}

void AudioThreadHandover::collect (juce::AudioProcessor& processor, bool audioIsRunning)
{
    if (audioIsRunning)
        audioRunning.exchange (true);

    if (published.load() != &processor)
        return;
    if (!requested.exchange (false))
        return;

    runCallback_();
}

void AudioThreadHandover::runCallback_()
{
    callback();
    published.exchange (nullptr);
    done.exchange (true);
}
} // namespace zq
