#pragma once

#include "framework/plugin/PluginSetup.h"
#include "framework/runtime/AudioThreadHandover.h"
#include "framework/runtime/LockFreeGarbageCollection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace zq
{
/** Owns the core's setups and renders them. The current slot holds the current setup; replaced
    setups may play out their tails in spillover slots, mixed into the output by plain sum, until
    their setup says the tail is over or ten seconds have passed. A new setup goes in through
    swap, run at the start of a block by the audio-thread handover (or by the message thread
    after its time-out); setups that leave the slots are deleted on the message thread.

    The buffers hold 16 channels of 16384 samples, or what prepare announced when that is more;
    a longer block is rendered in pieces of that length, so render never allocates.

    render and (normally) swap: audio thread, no allocation, no lock, no deletion. Everything
    else: message thread.
*/
class SetupSlotRunner
{
public:
    /** Told about every swap that comes with a core (the core implements it). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleSetupAboutToChange (int kind, PluginSetup* incoming) = 0;
        virtual void handleSetupChanged (int kind, PluginSetup* previous) = 0;
    };

    explicit SetupSlotRunner (int numSpilloverSlots);
    ~SetupSlotRunner();

    SetupSlotRunner (const SetupSlotRunner&) = delete;
    SetupSlotRunner& operator= (const SetupSlotRunner&) = delete;

    /** Message thread: the setup the next swap installs and the state kind that brought it;
        replaces (and deletes) any earlier pending one. Deletes retired setups first, so that
        the retirement queue always has room for what the swap retires. */
    void setPendingSetup (std::unique_ptr<PluginSetup> setup, int kind);
    bool hasPendingSetup() const noexcept { return pending != nullptr; }

    /** Installs the pending setup; nothing without one. With a listener it is told before and
        after. The previous setup moves to a spillover slot or is retired. */
    void swap (Listener* listener);

    /** Message thread, while no block renders: makes room for blocks of this layout and up to
        `maxBlockSize` samples, as the host announced them (the buffers never shrink). */
    void prepare (const juce::AudioProcessor::BusesLayout& layout, int maxBlockSize);

    /** Audio thread. `outputs` and `inputs` may be the same channels. A layout with more channels
        than prepared is not rendered: its outputs are silent. */
    void render (float** outputs, const float* const* inputs, int numSamples,
                 const juce::AudioProcessor::BusesLayout& layout, float sampleRate);

    PluginSetup* getSetup() const noexcept { return current.setup.get(); }
    AudioThreadHandover& getHandover() noexcept { return handover; }

    int getNumSpilloverSlots() const noexcept { return static_cast<int> (spillovers.size()); }
    /** The setup playing out its tail in a spillover slot, or null. */
    PluginSetup* getSpilloverSetup (int index) const noexcept;

    static constexpr int initialChannels = 16;
    static constexpr int initialSamples = 16384;
    static constexpr int retirementQueueSize = 64;
    static constexpr float longestTailSeconds = 10.0f;
    // The rate assumed until the host tells one: a block before it must not divide by zero.
    static constexpr float fallbackSampleRate = 44100.0f;

private:
    struct Slot
    {
        explicit Slot (const juce::String& slotName);

        juce::String name;
        std::atomic<bool> active{false};
        std::unique_ptr<PluginSetup> setup;
        int sequence = 0;
        float tailSeconds = 0.0f;
        const float* const* inputs = nullptr;
        int numSamples = 0;
        float sampleRate = fallbackSampleRate;
        juce::AudioBuffer<float> output;
    };

    void fill_ (Slot& slot, std::unique_ptr<PluginSetup> setup);
    void retireFrom_ (Slot& slot);
    void retire_ (std::unique_ptr<PluginSetup> setup);
    void retryOverflow_();
    bool matchesBlock_ (const PluginSetup& setup, const juce::AudioProcessor::BusesLayout& layout,
                        float sampleRate) const;
    void renderPiece_ (float** outputs, const float* const* inputs, int offset, int numSamples,
                       const juce::AudioProcessor::BusesLayout& layout, float sampleRate);
    static int nextSequence_() noexcept;

    Slot current{"currentSlot"};
    std::vector<std::unique_ptr<Slot>> spillovers;

    std::unique_ptr<PluginSetup> pending;
    int pendingKind = 1;

    juce::AudioBuffer<float> inputCopy, silence;
    // What every buffer holds (the slots' outputs too).
    int capacityChannels = initialChannels, capacitySamples = initialSamples;
    int retirementCountdown = 0;

    LockFreeGarbageCollection<PluginSetup, retirementQueueSize> retired;
    // What a full queue refused: kept here and queued later rather than lost or deleted on the
    // audio thread. Between two swaps at most every slot's setup leaves, so this has room for
    // all of them.
    std::vector<std::unique_ptr<PluginSetup>> overflow;
    int numOverflow = 0;

    AudioThreadHandover handover;
};
} // namespace zq
