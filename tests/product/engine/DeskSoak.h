#pragma once

#include "product/engine/Core.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/LockCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace producttest
{
// The desk's core under a host's load for as long as it is asked: an audio thread renders blocks
// of random sizes, every third one with host MIDI, while the message thread moves every host
// parameter at once and saves the host state. Around each processBlock the audio thread counts
// its allocations, frees and locks.
//
// Construct, run and destroy it on the message thread (JUCE's message manager is up there).
class DeskSoak
{
public:
    struct AudioCounts
    {
        long long blocks = 0, samples = 0, blocksWithMidi = 0;
        std::size_t allocations = 0, frees = 0;
        std::size_t locksInBlocksWithoutMidi = 0, locksInBlocksWithMidi = 0;
        long long samplesNotFinite = 0;
    };

    static constexpr double sampleRate = 48000.0;
    static constexpr int largestBlock = 2048;

    DeskSoak()
    {
        core.setPlayConfigDetails (2, 2, sampleRate, largestBlock);
        core.prepareToPlay (sampleRate, largestBlock);
        audio = std::thread ([this] { renderUntilStopped_(); });
    }

    ~DeskSoak() { stopAudio(); }

    DeskSoak (const DeskSoak&) = delete;
    DeskSoak& operator= (const DeskSoak&) = delete;

    // Message thread: automation of every host parameter about every millisecond and a state
    // save every 50 ms, with the message loop running in between, for `milliseconds`.
    void runMessageThread (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
        auto nextSave = juce::Time::getMillisecondCounterHiRes();
        std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            for (auto* parameter : core.getParameters())
                parameter->setValueNotifyingHost (anyValue (random));
            if (juce::Time::getMillisecondCounterHiRes() >= nextSave)
            {
                juce::MemoryBlock state;
                core.getStateInformation (state);
                ++stateSaves;
                emptyStateSaves += state.getSize() == 0 ? 1 : 0;
                nextSave += 50.0;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

    // Ends the audio thread; its counts are final from here.
    const AudioCounts& stopAudio()
    {
        stopping = true;
        if (audio.joinable())
            audio.join();
        return counts;
    }

    int stateSaves = 0, emptyStateSaves = 0;

private:
    void renderUntilStopped_()
    {
        juce::AudioBuffer<float> buffer (2, largestBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (2048); // as the host's own collector keeps room
        std::minstd_rand blockRandom (7);
        std::uniform_int_distribution<int> blockSizes (1, largestBlock);
        double phase = 0.0;
        unsigned noise = 1;

        while (!stopping.load())
        {
            const int numSamples = blockSizes (blockRandom);
            buffer.setSize (2, numSamples, false, false, true);
            for (int i = 0; i < numSamples; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                const float n = (float)(noise >> 8) / 8388608.0f - 1.0f;
                phase += 2.0 * M_PI * 220.0 / sampleRate;
                buffer.setSample (0, i, 0.3f * (float)std::sin (phase) + 0.05f * n);
                buffer.setSample (1, i, 0.3f * (float)std::cos (phase) - 0.05f * n);
            }
            const bool withMidi = counts.blocks % 3 == 0;
            if (withMidi)
            {
                const int note = (int)(counts.blocks % 100) + 10;
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, note), numSamples / 2);
                midi.addEvent (juce::MidiMessage::noteOff (1, note), numSamples - 1);
            }

            if (counts.blocks == 0)
            {
                // A thread's first block may work out once what thread it is on.
                const juce::ScopedLock block (core.getCallbackLock());
                core.processBlock (buffer, midi);
            }
            else
            {
                // The player holds this around every block; it is the host's, not the block's.
                const juce::ScopedLock block (core.getCallbackLock());
                qmtest::AllocationCounter allocations;
                qmtest::LockCounter locks;
                core.processBlock (buffer, midi);
                counts.allocations += allocations.count();
                counts.frees += allocations.frees();
                (withMidi ? counts.locksInBlocksWithMidi : counts.locksInBlocksWithoutMidi) += locks.count();
            }
            midi.clear();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    counts.samplesNotFinite += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;
            ++counts.blocks;
            counts.blocksWithMidi += withMidi ? 1 : 0;
            counts.samples += numSamples;
        }
    }

    InstalledProduct installed;
    Core core;
    std::mt19937 random{2026};
    AudioCounts counts;
    std::atomic<bool> stopping{false};
    std::thread audio;
};
} // namespace producttest
