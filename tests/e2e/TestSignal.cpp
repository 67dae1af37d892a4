/*
 * Generates a repeating silence-then-tone signal, compares recorded outputs with it, and moves
 * multichannel float audio in and out of WAV files. measure() first finds tone onsets in channel
 * 0, then uses those same sample positions in the other channels to compare levels and look for
 * delayed onsets. This needs channels that start at the same instant and are at least as long as
 * the reference. readWav() yields the per-channel vectors that measure() takes, and describe()
 * turns the result into one line of text.
 */
#include "tests/e2e/TestSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace e2e
{
float testSignal (std::int64_t n)
{
    // Within a cycle, positions 0 to 22049 are silent, and n = 22050 gives t = 0, hence cos(0) and
    // the full 0.25. A negative n has a remainder of zero or below, so it falls into the silent
    // branch too.
    const auto inCycle = n % cycleLength;
    if (inCycle < silenceLength)
        return 0.0f;
    const double t = double (inCycle - silenceLength) / sampleRate;
    return toneAmplitude * (float)std::cos (2.0 * M_PI * toneFrequency * t);
}

namespace
{
constexpr int settleSamples = 2048; // skipped after each onset before the level is taken
constexpr int searchBefore = 64;    // an output onset may not come before the input's
constexpr int searchAfter = 8192;   // nor later than this

// Takes the half-open range [from, to); an empty range gives 0 instead of a division by zero.
double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += double (x[i]) * x[i];
    return to > from ? std::sqrt (sum / double (to - from)) : 0.0;
}

// Reports the first sample above half the tone's amplitude (0.125) that follows more than 1000
// near-zero samples in a row. The tone's own zero crossings reset the count long before that, so
// one burst gives one onset. A recording that begins inside a tone gives none for that burst, and
// a slow fade-in is missed because its small samples also reset the count.
std::vector<std::size_t> onsets (const std::vector<float>& reference)
{
    std::vector<std::size_t> found;
    std::size_t quiet = 0;
    for (std::size_t i = 0; i < reference.size(); ++i)
    {
        if (std::abs (reference[i]) > 0.5f * toneAmplitude && quiet > 1000)
            found.push_back (i);
        quiet = std::abs (reference[i]) < 1.0e-4f ? quiet + 1 : 0;
    }
    return found;
}
} // namespace

Measurement measure (const std::vector<std::vector<float>>& channels)
{
    Measurement result;
    if (channels.size() < 2)
        return result;

    const auto& reference = channels[0];
    const auto starts = onsets (reference);
    const std::size_t burstLength = cycleLength - silenceLength;

    std::vector<std::size_t> usable;
    // A burst cut off by the end of the recording is dropped. The margin also keeps the index
    // loops below inside the reference's length: with an onset at 22050, more than 22050 + 22050 +
    // 8192 = 52292 samples are needed.
    for (auto s : starts)
        if (s + burstLength + searchAfter < reference.size())
            usable.push_back (s);
    result.bursts = (int)usable.size();
    if (usable.empty())
        return result;

    std::vector<int> delays;
    for (std::size_t c = 1; c < channels.size(); ++c)
    {
        const auto& out = channels[c];
        double inSum = 0.0, outSum = 0.0;
        for (auto s : usable)
        {
            // Trimming 2048 samples from both ends leaves s + 2048 to s + 20002, clear of the
            // edges of the tone in the reference. The output is read at the same positions,
            // without shifting it by its delay.
            const auto from = s + settleSamples, to = s + burstLength - settleSamples;
            inSum += rms (reference, from, to);
            outSum += rms (out, from, to);

            // The output's onset: its first sample above a third of its own steady peak.
            float peak = 0.0f;
            for (auto i = from; i < to; ++i)
                peak = std::max (peak, std::abs (out[i]));
            // The search starts 64 samples early, so an output that leads the reference gives a
            // negative delay; the min keeps the unsigned subtraction from wrapping. A silent
            // output has a peak of 0, which no zero sample exceeds, so it adds no delay at all.
            for (auto i = s - std::min<std::size_t> (s, searchBefore); i < s + searchAfter; ++i)
                if (std::abs (out[i]) > peak / 3.0f)
                {
                    delays.push_back ((int)i - (int)s);
                    break;
                }
        }
        // Both sums cover the same bursts, so their count cancels out: an output at half level
        // gives 20 * log10(0.5), about -6.02 dB. Silence on either side gives -200 in place of an
        // infinite or undefined logarithm.
        result.gainsDb.push_back (inSum > 0.0 && outSum > 0.0 ? 20.0 * std::log10 (outSum / inSum) : -200.0);
    }
    if (!delays.empty())
    {
        // Delays of all outputs and bursts are pooled, so a few stray onsets hardly move the
        // result. With an even count the upper middle value is taken: 3, 5, 7, 9 gives 7.
        std::nth_element (delays.begin(), delays.begin() + long (delays.size() / 2), delays.end());
        result.latency = delays[delays.size() / 2];
    }
    return result;
}

std::string describe (const Measurement& m)
{
    std::ostringstream text;
    text << "bursts=" << m.bursts << " latency=" << m.latency;
    for (std::size_t c = 0; c < m.gainsDb.size(); ++c)
        text << " gain" << c + 1 << "=" << m.gainsDb[c];
    return text.str();
}

namespace
{
std::uint32_t le32 (const unsigned char* p)
{
    // The top byte is widened to unsigned first, because shifting a set high bit into an int's
    // sign bit would overflow.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t (p[3]) << 24);
}
std::uint16_t le16 (const unsigned char* p)
{
    return std::uint16_t (p[0] | (p[1] << 8));
}
} // namespace

bool readWav (const std::string& path, std::vector<std::vector<float>>& channels, std::string& error)
{
    std::ifstream in (path, std::ios::binary);
    std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)),
                                      std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp (&bytes[8], "WAVE", 4) != 0)
    {
        error = "not a WAV file: " + path;
        return false;
    }
    int format = 0, numChannels = 0, bits = 0;
    for (std::size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const auto size = le32 (&bytes[pos + 4]);
        const auto* body = &bytes[pos + 8];
        // A chunk that claims more bytes than remain ends the walk, so a truncated data chunk is
        // reported as missing audio.
        if (pos + 8 + size > bytes.size())
            break;
        if (std::memcmp (&bytes[pos], "fmt ", 4) == 0 && size >= 16)
        {
            format = le16 (body);
            numChannels = le16 (body + 2);
            bits = le16 (body + 14);
            // An extensible header keeps the real sample format in the first two bytes of its
            // sub-format field, at offset 24.
            if (format == 0xfffe && size >= 26)
                format = le16 (body + 24);
        }
        else if (std::memcmp (&bytes[pos], "data", 4) == 0 && numChannels > 0)
        {
            const int width = bits / 8;
            const std::size_t frames = size / std::size_t (width * numChannels);
            channels.assign (std::size_t (numChannels), std::vector<float> (frames));
            for (std::size_t f = 0; f < frames; ++f)
                for (int c = 0; c < numChannels; ++c)
                {
                    const auto* s =
                        body + (f * std::size_t (numChannels) + std::size_t (c)) * std::size_t (width);
                    // 24-bit samples are placed in the top three bytes so that their sign bit
                    // becomes the int's, then shifted back down: FF FF FF becomes -256, then -1.
                    // Dividing by 2 to the power of 23 brings the result into -1 to just under 1.
                    float v = 0.0f;
                    if (format == 3 && bits == 32)
                        std::memcpy (&v, s, 4);
                    else if (format == 1 && bits == 16)
                        v = float (std::int16_t (le16 (s))) / 32768.0f;
                    else if (format == 1 && bits == 24)
                        v = float (std::int32_t ((s[0] << 8) | (s[1] << 16) | (std::uint32_t (s[2]) << 24)) >>
                                   8) /
                            8388608.0f;
                    else if (format == 1 && bits == 32)
                        v = float (double (std::int32_t (le32 (s))) / 2147483648.0);
                    else
                    {
                        error = "unsupported WAV sample format";
                        return false;
                    }
                    channels[std::size_t (c)][f] = v;
                }
            return true;
        }
        // RIFF chunks are padded to an even length and the pad byte is not counted in size, so a
        // 5-byte chunk advances by 14.
        pos += 8 + size + (size & 1);
    }
    error = "no audio data in " + path;
    return false;
}

bool writeWav (const std::string& path, const std::vector<std::vector<float>>& channels)
{
    const auto numChannels = (std::uint32_t)channels.size();
    const auto frames = (std::uint32_t) (channels.empty() ? 0 : channels[0].size());
    const std::uint32_t dataSize = frames * numChannels * 4;
    std::ofstream out (path, std::ios::binary);
    auto put32 = [&] (std::uint32_t v)
    { out.put (char (v)).put (char (v >> 8)).put (char (v >> 16)).put (char (v >> 24)); };
    auto put16 = [&] (std::uint16_t v) { out.put (char (v)).put (char (v >> 8)); };
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32 (36 + dataSize);
    out.write ("WAVEfmt ", 8);
    put32 (16);
    put16 (3);
    put16 (std::uint16_t (numChannels));
    put32 (sampleRate);
    put32 (sampleRate * numChannels * 4);
    put16 (std::uint16_t (numChannels * 4));
    put16 (32);
    out.write ("data", 4);
    put32 (dataSize);
    for (std::uint32_t f = 0; f < frames; ++f)
        for (const auto& channel : channels)
            out.write (reinterpret_cast<const char*> (&channel[f]), 4);
    return bool (out);
}
} // namespace e2e
