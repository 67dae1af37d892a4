// desk-render --in IN.wav --out OUT.wav [--block N] [--mode 0|1] [--set ROW=VALUE]...
//
// Renders a mono or stereo WAV file through the desk in its host wrapper, block by block, and
// writes the result as 32-bit float WAV at the input's rate and channel count. The desk is
// prepared at the file's rate with a full scale of 3 dB (row 18) and oversampling on (row 19);
// the --set values are then applied in the order given, then the mode (default 1). Prints the
// reported latency in samples.

#include "product/dsp/ConsoleTape.h"
#include "product/dsp/TPublicEffect.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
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
            const auto v = number (valueText);
            if (!v)
                return "value of row " + rowText + " is not a number: " + valueText;
            options.settings.emplace_back (*row, (float)*v);
        }
        else
            return "unknown option " + arg + "\n" + usage;
    }
    if (options.input.empty() || options.output.empty())
        return std::string ("--in and --out are required\n") + usage;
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
    if (!inputFile.existsAsFile())
        return fail ("input file not found: " + options.input);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));
    if (reader == nullptr)
        return fail ("cannot read audio from " + options.input);
    const int channels = (int)reader->numChannels;
    if (channels < 1 || channels > 2)
        return fail ("only mono or stereo input is supported; " + options.input + " has " +
                     std::to_string (channels) + " channels");
    if (reader->lengthInSamples > (juce::int64)std::numeric_limits<int>::max() - options.block)
        return fail ("input file is too long: " + options.input);
    const int length = (int)reader->lengthInSamples;
    const double rate = reader->sampleRate;
    if (rate < 1.0)
        return fail ("input file has no sample rate: " + options.input);

    // Whole blocks only, so that the last block does not change the wrapper's path.
    const int padded = (length + options.block - 1) / options.block * options.block;
    juce::AudioBuffer<float> input (channels, std::max (padded, 1)), output (channels, std::max (padded, 1));
    input.clear();
    if (!reader->read (&input, 0, length, 0, true, channels > 1))
        return fail ("cannot read audio from " + options.input);

    TPublicEffect desk (createConsoleTape());
    desk.prepare (channels, channels, (float)rate);
    desk.setParameter (ConsoleTape::rowMeterFullScale, false, 3.0f);
    desk.setParameter (ConsoleTape::rowOversampling, false, 1.0f);
    desk.reset();
    for (const auto& [row, value] : options.settings)
        desk.setParameter (row, false, value);
    desk.setMode (options.mode);

    std::vector<const float*> ins ((size_t)channels);
    std::vector<float*> outs ((size_t)channels);
    for (int start = 0; start < padded; start += options.block)
    {
        for (int c = 0; c < channels; ++c)
        {
            ins[(size_t)c] = input.getReadPointer (c, start);
            outs[(size_t)c] = output.getWritePointer (c, start);
        }
        desk.process (outs.data(), ins.data(), options.block);
    }

    if (outputFile.exists() && !outputFile.deleteFile())
        return fail ("cannot replace " + options.output);
    auto stream = std::make_unique<juce::FileOutputStream> (outputFile);
    if (!stream->openedOk())
        return fail ("cannot write " + options.output);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned)channels, 32, {}, 0));
    if (writer == nullptr)
        return fail ("cannot write WAV to " + options.output);
    stream.release(); // the writer owns it now
    if (!writer->writeFromAudioSampleBuffer (output, 0, length))
        return fail ("cannot write " + options.output);
    writer.reset();

    std::cout << "latency: " << desk.getLatency (options.block) << " samples\n";
    return 0;
}
