/*
 * Takes a setup from pending to current, then to a spillover slot and finally to the retirement
 * queue, and renders whatever sits in the slots. swap moves the setups along, while render feeds
 * the block to the current engine and silence to the spillovers, sums their outputs and drops
 * finished tails. A slot's active flag says whether it holds a setup and is tested before the
 * setup is used. Setups leave through retire_, which avoids deleting on the audio thread by
 * handing them to a queue that setPendingSetup empties on the message thread.
 */
#include "framework/plugin/SetupSlotRunner.h"

#include "framework/runtime/MessageThread.h"

#include <algorithm>

namespace zq
{
namespace
{
// Adds up all buses, because the block's channels arrive as one flat list: a stereo and a mono bus
// make 3.
int countChannels (const juce::Array<juce::AudioChannelSet>& buses)
{
    int channels = 0;
    for (const auto& bus : buses)
        channels += bus.size();
    return channels;
}
} // namespace

SetupSlotRunner::Slot::Slot (const juce::String& slotName)
    : name (slotName)
    , output (initialChannels, initialSamples)
{
    output.clear();
}

SetupSlotRunner::SetupSlotRunner (int numSpilloverSlots)
    : inputCopy (initialChannels, initialSamples)
    , silence (initialChannels, initialSamples)
{
    inputCopy.clear();
    silence.clear();
    // One entry for each spillover slot and one for the current slot, sized here so that retire_
    // never has to grow the vector on the audio thread.
    overflow.resize (static_cast<size_t> (std::max (numSpilloverSlots, 0) + 1));
    for (int i = 0; i < numSpilloverSlots; ++i)
        spillovers.push_back (std::make_unique<Slot> (juce::String::formatted ("spilloverSlot%d", i)));
}

SetupSlotRunner::~SetupSlotRunner() = default;

// The counter is shared by all runners. Only the order of the numbers matters, so gaps within one
// runner do no harm.
int SetupSlotRunner::nextSequence_() noexcept
{
    static std::atomic<int> counter{1};
    return counter.fetch_add (1);
}

PluginSetup* SetupSlotRunner::getSpilloverSetup (int index) const noexcept
{
    if (index < 0 || index >= getNumSpilloverSlots())
        return nullptr;
    return spillovers[static_cast<size_t> (index)]->setup.get();
}

void SetupSlotRunner::setPendingSetup (std::unique_ptr<PluginSetup> setup, int kind)
{
    // Between two such calls a swap and the renders retire at most the setups that are in the
    // slots now and this one: emptying the queue here keeps room for all of them.
    retired.collect();
    pending = std::move (setup);
    pendingKind = kind;
}

void SetupSlotRunner::fill_ (Slot& slot, std::unique_ptr<PluginSetup> setup)
{
    // The flag must be read from the pointer before the move below empties it.
    slot.active.store (setup != nullptr);
    slot.sequence = nextSequence_();
    slot.setup = std::move (setup);
    slot.tailSeconds = 0.0f;
}

void SetupSlotRunner::swap (Listener* listener)
{
    if (pending == nullptr)
        return;

    const int kind = pendingKind;
    if (listener != nullptr)
        listener->handleSetupAboutToChange (kind, pending.get());

    // Moved out first, so that fill_ does not delete the old setup by assigning over it, and so
    // that the listener can still be given it after the change.
    auto previous = std::move (current.setup);
    fill_ (current, std::move (pending));

    if (listener != nullptr)
        listener->handleSetupChanged (kind, previous.get());

    if (previous == nullptr)
        return;

    previous->setInactive (true);
    previous->deactivated();

    if (spillovers.empty())
    {
        retire_ (std::move (previous));
        return;
    }

    // Takes a free slot if there is one, otherwise the slot filled longest ago: with sequences 5
    // and 8 in use, the tail in slot 5 is cut off.
    auto free =
        std::find_if (spillovers.begin(), spillovers.end(), [] (auto& s) { return !s->active.load(); });
    Slot& target = free != spillovers.end()
                       ? **free
                       : **std::min_element (spillovers.begin(), spillovers.end(),
                                             [] (auto& a, auto& b) { return a->sequence < b->sequence; });

    // Taken out before fill_ assigns over it, which would delete the displaced setup on the
    // calling thread.
    auto displaced = std::move (target.setup);
    fill_ (target, std::move (previous));
    retire_ (std::move (displaced));
}

void SetupSlotRunner::retireFrom_ (Slot& slot)
{
    auto setup = std::move (slot.setup);
    fill_ (slot, nullptr);
    retire_ (std::move (setup));
}

void SetupSlotRunner::retire_ (std::unique_ptr<PluginSetup> setup)
{
    if (setup == nullptr)
        return;

    // Setups already waiting get their chance at the queue before this one.
    retryOverflow_();
    if (retired.retire (setup))
        return;

    if (isMessageThread())
        return; // the message thread may delete it now

    if (numOverflow < static_cast<int> (overflow.size()))
    {
        overflow[static_cast<size_t> (numOverflow++)] = std::move (setup);
        return;
    }
    jassertfalse; // cannot happen: more setups than the slots hold never leave at once
}

// Offers each waiting setup to the queue again and closes the gaps. If the first of three is
// accepted and the others are refused, those two move to entries 0 and 1 and the count becomes 2.
void SetupSlotRunner::retryOverflow_()
{
    int kept = 0;
    for (int i = 0; i < numOverflow; ++i)
    {
        auto& entry = overflow[static_cast<size_t> (i)];
        if (!retired.retire (entry))
            overflow[static_cast<size_t> (kept++)] = std::move (entry);
    }
    numOverflow = kept;
}

// An engine keeps the layout and rate it was prepared for, so a tail can go on only while both
// equal the block's. The rate is compared exactly as passed to render, before any fallback.
bool SetupSlotRunner::matchesBlock_ (const PluginSetup& setup,
                                     const juce::AudioProcessor::BusesLayout& layout, float sampleRate) const
{
    return setup.getInputChannelSets() == layout.inputBuses &&
           setup.getOutputChannelSets() == layout.outputBuses && setup.getSampleRate() == sampleRate;
}

void SetupSlotRunner::prepare (const juce::AudioProcessor::BusesLayout& layout, int maxBlockSize)
{
    const int channels =
        std::max ({capacityChannels, countChannels (layout.inputBuses), countChannels (layout.outputBuses)});
    const int samples = std::max (capacitySamples, maxBlockSize);
    if (channels == capacityChannels && samples == capacitySamples)
        return;

    capacityChannels = channels;
    capacitySamples = samples;
    // All buffers get the same size, since any slot may have to render any block. setSize does not
    // promise zeroed samples, and silence must hold only zeros, hence the clear.
    const auto resize = [channels, samples] (juce::AudioBuffer<float>& buffer)
    {
        buffer.setSize (channels, samples);
        buffer.clear();
    };
    resize (inputCopy);
    resize (silence);
    resize (current.output);
    for (auto& slot : spillovers)
        resize (slot->output);
}

void SetupSlotRunner::render (float** outputs, const float* const* inputs, int numSamples,
                              const juce::AudioProcessor::BusesLayout& layout, float sampleRate)
{
    const int blockOutputs = countChannels (layout.outputBuses);
    if (countChannels (layout.inputBuses) > capacityChannels || blockOutputs > capacityChannels)
    {
        // The engines were prepared for more channels than the buffers hold: not rendered.
        for (int ch = 0; ch < blockOutputs; ++ch)
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);
        return;
    }

    // A block longer than the buffers goes through in pieces, each rendered like a block.
    int offset = 0;
    // A block of 40000 samples with a capacity of 16384 runs as 16384, 16384 and 7232. The test
    // comes last so that an empty block still passes through once, with 0 samples.
    do
    {
        const int piece = std::clamp (numSamples - offset, 0, capacitySamples);
        renderPiece_ (outputs, inputs, offset, piece, layout, sampleRate);
        offset += piece;
    } while (offset < numSamples);
}

void SetupSlotRunner::renderPiece_ (float** outputs, const float* const* inputs, int offset, int numSamples,
                                    const juce::AudioProcessor::BusesLayout& layout, float sampleRate)
{
    const int numInputs = countChannels (layout.inputBuses);
    const int numOutputs = countChannels (layout.outputBuses);
    const float rate = sampleRate > 0.0f ? sampleRate : fallbackSampleRate;

    // The copy starts at sample 0 of the buffer, which gives the engine a channel list that
    // already begins at this piece's offset.
    for (int ch = 0; ch < numInputs; ++ch)
        inputCopy.copyFrom (ch, 0, inputs[ch] + offset, numSamples);

    if (numOverflow > 0)
        retryOverflow_();

    auto prepare = [&] (Slot& slot, const juce::AudioBuffer<float>& source)
    {
        slot.numSamples = numSamples;
        slot.sampleRate = rate;
        slot.inputs = source.getArrayOfReadPointers();
    };

    if (current.active.load())
        prepare (current, inputCopy);
    for (auto& slot : spillovers)
    {
        if (!slot->active.load())
            continue;
        // Spillover engines get silence as input, so they add only what is still ringing. One that
        // no longer fits the block is retired before it can be processed.
        if (matchesBlock_ (*slot->setup, layout, sampleRate))
            prepare (*slot, silence);
        else
            retireFrom_ (*slot);
    }

    auto process = [&] (Slot& slot, bool isSpillover)
    {
        if (!slot.active.load())
            return;
        slot.output.setNotClear();
        // Counts the audio rendered since the setup was replaced, not clock time: 441 samples at
        // 44100 add 0.01 seconds.
        if (isSpillover)
            slot.tailSeconds += static_cast<float> (numSamples) / slot.sampleRate;
        // The engine writes samples, never the buffer's channel list.
        auto** outputChannels = const_cast<float**> (slot.output.getArrayOfWritePointers());
        slot.setup->getEngine()->process (outputChannels, slot.inputs, numSamples);
    };

    process (current, false);
    for (auto& slot : spillovers)
        process (*slot, true);

    if (numSamples >= 1)
    {
        // The outputs are written only after every engine has run. The current slot overwrites or
        // clears each channel first, because the spillovers are then added on top.
        for (int ch = 0; ch < numOutputs; ++ch)
        {
            float* output = outputs[ch] + offset;
            if (current.active.load() && !current.output.hasBeenCleared())
                juce::FloatVectorOperations::copy (output, current.output.getReadPointer (ch), numSamples);
            else
                juce::FloatVectorOperations::clear (output, numSamples);

            for (auto& slot : spillovers)
                if (slot->active.load() && !slot->output.hasBeenCleared())
                    juce::FloatVectorOperations::add (output, slot->output.getReadPointer (ch), numSamples);
        }
    }

    retirementCountdown -= numSamples;
    // Tails are checked about ten times a second. At 44100 the countdown restarts at 4410, so with
    // blocks of 512 the ninth one takes it to -198 and triggers the check. The time limit comes
    // first and ends a tail whose setup never reports being finished.
    if (retirementCountdown < 0)
    {
        for (auto& slot : spillovers)
            if (slot->active.load() &&
                (slot->tailSeconds >= longestTailSeconds || slot->setup->isTailFinished (slot->tailSeconds)))
                retireFrom_ (*slot);
        retirementCountdown = static_cast<int> (rate / 10.0f);
    }
}
} // namespace zq
