// desk-render --in IN.wav --out OUT.wav [--block N] [--mode 0|1] [--set ROW=VALUE]...
//
// Renders a mono or stereo WAV file through the desk in its host wrapper, block by block as it
// reads, and writes the result as 32-bit float WAV at the input's rate and channel count. The
// desk is prepared at the file's rate with a full scale of 3 dB (row 18) and oversampling on
// (row 19); the --set values are then applied in the order given, then the mode (default 1).
// Prints the reported latency in samples.
//
// The input's header is outside input: its chunks are checked against the file's real size
// before a sample is read, and nothing is sized from it. The output is written to a temporary
// file beside the target and renamed over it once complete; a target that is not a regular file
// is refused.

#include "product/dsp/ConsoleTape.h"
#include "product/dsp/TPublicEffect.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const usage =
    "usage: desk-render --in IN.wav --out OUT.wav [--block N] [--mode 0|1] [--set ROW=VALUE]...";

struct Options
{
    std::string input, output;
    int block = 512;
    int mode = 1;
    std::vector<std::pair<int, float>> settings;
};

int fail (const std::string& message)
{
    std::cerr << "desk-render: " << message << "\n";
    return 1;
}

std::optional<double> number (const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod (text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite (v))
        return std::nullopt;
    return v;
}

// A --set value: a float the desk can take, so no infinities and nothing beyond a float's range.
std::optional<float> finiteFloat (const std::string& text)
{
    const auto v = number (text);
    if (!v || std::abs (*v) > (double)std::numeric_limits<float>::max())
        return std::nullopt;
    return (float)*v;
}

std::optional<int> wholeNumber (const std::string& text)
{
    const auto v = number (text);
    if (!v || *v != (double)(long)*v || *v < -1.0e9 || *v > 1.0e9)
        return std::nullopt;
    return (int)*v;
}

// Answers an error text, empty when the command line is good.
std::string parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return "missing value after " + arg + "\n" + usage;
        const std::string value = argv[++i];
        if (arg == "--in")
            options.input = value;
        else if (arg == "--out")
            options.output = value;
        else if (arg == "--block")
        {
            const auto n = wholeNumber (value);
            if (!n || *n < 1 || *n > 1 << 20)
                return "block size must be a whole number from 1 to 1048576: " + value;
            options.block = *n;
        }
        else if (arg == "--mode")
        {
            if (value != "0" && value != "1")
                return "mode must be 0 or 1: " + value;
            options.mode = value == "1" ? 1 : 0;
        }
        else if (arg == "--set")
        {
            const auto equals = value.find ('=');
            if (equals == std::string::npos)
                return "--set needs ROW=VALUE: " + value;
            const std::string rowText = value.substr (0, equals), valueText = value.substr (equals + 1);
            const auto row = wholeNumber (rowText);
            if (!row || *row < 0 || *row >= ConsoleTape::rowCount)
                return "unknown row (0 to " + std::to_string (ConsoleTape::rowCount - 1) + "): " + rowText;
            const auto v = finiteFloat (valueText);
            if (!v)
                return "value of row " + rowText + " is not a finite number: " + valueText;
            options.settings.emplace_back (*row, *v);
        }
        else
            return "unknown option " + arg + "\n" + usage;
    }
    if (options.input.empty() || options.output.empty())
        return std::string ("--in and --out are required\n") + usage;
    return {};
}

// The sample rates the desk accepts.
constexpr double lowestRate = 11025.0, highestRate = 192000.0;

enum class PathKind
{
    missing,
    regularFile,
    other
};

PathKind kindOf (const std::string& path)
{
    struct stat info = {};
    if (::lstat (path.c_str(), &info) != 0)
        return errno == ENOENT ? PathKind::missing : PathKind::other;
    return S_ISREG (info.st_mode) ? PathKind::regularFile : PathKind::other;
}

std::uint32_t littleEndian32 (const unsigned char* p)
{
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 |
           (std::uint32_t)p[3] << 24;
}

std::uint64_t littleEndian64 (const unsigned char* p)
{
    return (std::uint64_t)littleEndian32 (p) | (std::uint64_t)littleEndian32 (p + 4) << 32;
}

// Walks the RIFF (or RF64) chunks of a WAV file and answers why it cannot be rendered, or
// nothing when its header is whole, it has a format and a data chunk, and the data chunk lies
// within the file and holds audio.
std::string checkWavLayout (juce::InputStream& in)
{
    const auto fileSize = (std::uint64_t)in.getTotalLength();
    unsigned char head[12];
    if (in.read (head, 12) != 12)
        return "the WAV header is truncated";
    const bool rf64 = std::memcmp (head, "RF64", 4) == 0;
    if ((!rf64 && std::memcmp (head, "RIFF", 4) != 0) || std::memcmp (head + 8, "WAVE", 4) != 0)
        return "not a WAV file";

    bool format = false;
    std::uint64_t rf64DataBytes = 0;
    for (std::uint64_t position = 12;;)
    {
        if (position >= fileSize)
            return format ? "no data chunk" : "no format chunk";
        unsigned char chunk[8];
        if (!in.setPosition ((juce::int64)position) || in.read (chunk, 8) != 8)
            return "the WAV header is truncated";
        std::uint64_t size = littleEndian32 (chunk + 4);
        const auto body = position + 8;
        if (std::memcmp (chunk, "ds64", 4) == 0)
        {
            unsigned char sizes[16];
            if (size < 16 || in.read (sizes, 16) != 16)
                return "the WAV header is truncated";
            rf64DataBytes = littleEndian64 (sizes + 8);
        }
        else if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (size < 16 || body + size > fileSize)
                return "the WAV header is truncated";
            format = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (!format)
                return "the data chunk comes before the format chunk";
            if (rf64 && size == 0xffffffffu)
                size = rf64DataBytes;
            if (size == 0)
                return "no audio in the data chunk";
            if (size > fileSize - body)
                return "the data chunk claims " + std::to_string (size) + " bytes but the file holds only " +
                       std::to_string (fileSize - body) + " after the header";
            return {};
        }
        if (size > fileSize - body)
            return "the WAV header is truncated";
        position = body + size + (size & 1);
    }
}

// A hidden file beside the target, made for this run; empty when it cannot be made.
std::string makeTemporaryBeside (const juce::File& target)
{
    std::string name =
        target.getSiblingFile ("." + target.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const int fd = ::mkstemp (name.data());
    if (fd < 0)
        return {};
    ::close (fd);
    return name;
}

// An unbuffered file stream that says why a write failed. juce::FileOutputStream answers a short
// write (a full disk, a file size limit) with false and no reason; this one writes on until the
// system refuses, and keeps the first reason in `error`, which outlives it: the writer that owns
// it writes the header once more and closes the file when it goes.
class ReportingFileOutput final : public juce::OutputStream
{
public:
    ReportingFileOutput (const std::string& path, std::string& firstError)
        : fd (::open (path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC))
        , error (firstError)
    {
        if (fd < 0)
            fail();
    }

    ~ReportingFileOutput() override
    {
        if (fd >= 0 && ::close (fd) != 0)
            fail();
    }

    void flush() override {}

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (fd < 0 || ::lseek (fd, (off_t)newPosition, SEEK_SET) < 0)
            return fail();
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t size) override
    {
        if (fd < 0)
            return false;
        for (auto* bytes = static_cast<const char*> (data); size > 0;)
        {
            errno = 0;
            const auto written = ::write (fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail();
            bytes += written;
            size -= (size_t)written;
            position += written;
        }
        return true;
    }

private:
    bool fail()
    {
        if (error.empty())
            error = errno != 0 ? std::strerror (errno) : "the system wrote nothing";
        return false;
    }

    int fd;
    std::string& error;
    juce::int64 position = 0;
};

// Renders the reader's audio through the desk into the WAV file at path, reading and writing one
// block at a time. Answers an error text, empty on success.
std::string render (juce::AudioFormatReader& reader, const Options& options, const std::string& path,
                    int& latency)
{
    const int channels = (int)reader.numChannels;
    const double rate = reader.sampleRate;

    TPublicEffect desk (createConsoleTape());
    desk.prepare (channels, channels, (float)rate);
    desk.setParameter (ConsoleTape::rowMeterFullScale, false, 3.0f);
    desk.setParameter (ConsoleTape::rowOversampling, false, 1.0f);
    desk.reset();
    for (const auto& [row, value] : options.settings)
        desk.setParameter (row, false, value);
    desk.setMode (options.mode);

    std::string writeFailure;
    auto file = std::make_unique<ReportingFileOutput> (path, writeFailure);
    const auto writeError = [&] { return "cannot write " + options.output + ": " + writeFailure; };
    if (!writeFailure.empty())
        return writeError();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.get(), rate, (unsigned)channels, 32, {}, 0));
    if (writer == nullptr)
        return writeFailure.empty() ? "cannot write WAV to " + options.output : writeError();
    file.release(); // the writer owns it now

    // Whole blocks only, so that the last block does not change the wrapper's path.
    juce::AudioBuffer<float> input (channels, options.block), output (channels, options.block);
    std::vector<const float*> ins ((size_t)channels);
    std::vector<float*> outs ((size_t)channels);
    for (int c = 0; c < channels; ++c)
    {
        ins[(size_t)c] = input.getReadPointer (c);
        outs[(size_t)c] = output.getWritePointer (c);
    }
    for (juce::int64 start = 0; start < reader.lengthInSamples; start += options.block)
    {
        const int count = (int)std::min<juce::int64> (options.block, reader.lengthInSamples - start);
        input.clear();
        if (!reader.read (&input, 0, count, start, true, channels > 1))
            return "cannot read audio from " + options.input;
        desk.process (outs.data(), ins.data(), options.block);
        if (!writer->writeFromAudioSampleBuffer (output, 0, count) || !writeFailure.empty())
            return writeError();
    }
    writer.reset(); // writes the header with the final length and closes the file
    if (!writeFailure.empty())
        return writeError();
    latency = desk.getLatency (options.block);
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (const auto error = parse (argc, argv, options); !error.empty())
        return fail (error);

    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
    const auto inputKind = kindOf (inputFile.getFullPathName().toStdString());
    if (inputKind == PathKind::missing)
        return fail ("input file not found: " + options.input);
    if (inputKind != PathKind::regularFile)
        return fail ("input is not a regular file: " + options.input);
    const std::string outputPath = outputFile.getFullPathName().toStdString();
    if (kindOf (outputPath) == PathKind::other)
        return fail ("--out exists and is not a regular file: " + options.output);
    if (outputFile == inputFile)
        return fail ("--out is the input file: " + options.output);

    {
        juce::FileInputStream in (inputFile);
        if (!in.openedOk())
            return fail ("cannot read " + options.input);
        if (const auto error = checkWavLayout (in); !error.empty())
            return fail ("cannot read audio from " + options.input + ": " + error);
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (inputFile), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return fail ("cannot read audio from " + options.input);
    const int channels = (int)reader->numChannels;
    if (channels < 1 || channels > 2)
        return fail ("only mono or stereo input is supported; " + options.input + " has " +
                     std::to_string (channels) + " channels");
    const double rate = reader->sampleRate;
    if (!(rate >= lowestRate && rate <= highestRate))
        return fail ("the sample rate of " + options.input + " (" + std::to_string ((long long)rate) +
                     " Hz) is outside what the desk accepts (11025 to 192000 Hz)");

    const auto temporary = makeTemporaryBeside (outputFile);
    if (temporary.empty())
        return fail ("cannot write beside " + options.output);
    int latency = 0;
    auto error = render (*reader, options, temporary, latency);
    if (error.empty() && std::rename (temporary.c_str(), outputPath.c_str()) != 0)
        error = "cannot replace " + options.output + ": " + std::strerror (errno);
    if (!error.empty())
    {
        std::remove (temporary.c_str());
        return fail (error);
    }

    std::cout << "latency: " << latency << " samples\n";
    return 0;
}
