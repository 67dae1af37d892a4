#pragma once

// The end-to-end test signal and its analysis, shared by the JACK player, the offline reference
// render and the recording analysis. Plain C++: no JUCE, no JACK.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e
{
constexpr int sampleRate = 44100;
constexpr int cycleLength = sampleRate; // one second: half silence, then half tone
constexpr int silenceLength = sampleRate / 2;
constexpr double toneFrequency = 1000.0;
constexpr float toneAmplitude = 0.25f;

// Sample n of the signal. The tone starts at its peak (a cosine), so its onset is one sample
// sharp and a latency can be read off to the sample.
float testSignal (std::int64_t n);

struct Measurement
{
    int bursts = 0;              // tone bursts found in the reference channel
    int latency = 0;             // median onset delay of the outputs, in samples
    std::vector<double> gainsDb; // output RMS over reference RMS, per output channel
};

// channels[0] is the signal as played, channels[1..] the outputs recorded alongside it.
Measurement measure (const std::vector<std::vector<float>>& channels);

// 16/24/32-bit PCM or 32-bit float WAV (plain or extensible), as jack_rec writes it.
bool readWav (const std::string& path, std::vector<std::vector<float>>& channels, std::string& error);
bool writeWav (const std::string& path, const std::vector<std::vector<float>>& channels);

std::string describe (const Measurement&);
} // namespace e2e
