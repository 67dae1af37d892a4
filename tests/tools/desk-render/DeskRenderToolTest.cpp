// desk-render with hostile WAV files and hostile targets, run as a user runs it.
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Builds small WAV files byte by byte, hands them to desk-render as a separate process and checks
// the exit code, the message and the folder afterwards. Wav describes a file that may contradict
// itself, writeBytes puts it on disk, and strayFiles lists what the tool left over. The targets
// hold known text before a run, so a refused render can be told from one that touched its output.
// One test lets the render succeed and reads the result back.
qmtest::ToolRun runTool (const juce::StringArray& args)
{
    return qmtest::runTool (QM_DESK_RENDER_TOOL, args);
}

// Lowest byte first, as WAV stores numbers: 48000 is 0xBB80 and becomes 80 BB 00 00.
void put32 (std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((uint8_t)(v >> (8 * i)));
}

void put16 (std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back ((uint8_t)v);
    b.push_back ((uint8_t)(v >> 8));
}

// Reads exactly four characters, so a shorter tag needs its padding, as in "fmt " with its space.
void putTag (std::vector<uint8_t>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((uint8_t)tag[i]);
}

// A 16-bit PCM WAV file: its data chunk claims `claimedBytes` and holds `audioBytes` of a ramp.
struct Wav
{
    uint32_t rate = 48000;
    uint16_t channels = 2;
    bool formatChunk = true, dataChunk = true;
    // Kept apart so that a test can make the header lie about the audio. An honest file sets both
    // to the same value; 4000 bytes are 1000 stereo frames of 4 bytes.
    uint32_t claimedBytes = 4000, audioBytes = 4000;

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b;
        putTag (b, "RIFF");
        put32 (b, 0); // the RIFF size, set below
        putTag (b, "WAVE");
        if (formatChunk)
        {
            putTag (b, "fmt ");
            // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
            put32 (b, 16);
            put16 (b, 1);
            put16 (b, channels);
            put32 (b, rate);
            // Bytes per second, with 2 bytes a sample: 48000 * 2 * 2 = 192000 for the defaults.
            // The next field is the bytes per frame, here 4.
            put32 (b, rate * channels * 2u);
            put16 (b, (uint16_t)(channels * 2));
            put16 (b, 16);
        }
        if (dataChunk)
        {
            putTag (b, "data");
            put32 (b, claimedBytes);
            // One 16-bit sample per two bytes, so an odd byte count is rounded down. The ramp
            // climbs by 37 and wraps below 8000, which keeps the samples positive.
            for (uint32_t i = 0; i < audioBytes / 2; ++i)
                put16 (b, (uint16_t)((i * 37) % 8000));
        }
        // Counts what follows the tag and this size field, from the bytes really present and not
        // from claimedBytes. The default file has 44 header bytes and 4000 of audio, so 4044 - 8 =
        // 4036.
        const auto riffSize = (uint32_t)(b.size() - 8);
        for (int i = 0; i < 4; ++i)
            b[(size_t)(4 + i)] = (uint8_t)(riffSize >> (8 * i));
        return b;
    }
};

// The ASSERT macros need a function returning void, and a failure here leaves only this function,
// not the calling test.
void writeBytes (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    juce::FileOutputStream stream (file);
    // A JUCE file stream opens at the end of an existing file. Without the rewind and the
    // truncation, each case would be appended to the input of the case before.
    ASSERT_TRUE (stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk());
    if (!bytes.empty())
    {
        ASSERT_TRUE (stream.write (bytes.data(), bytes.size()));
    }
}

// Everything in the folder but the given names: what a failed run must not leave behind.
juce::StringArray strayFiles (const juce::File& folder, const juce::StringArray& expected)
{
    // Looks at one level only and does not skip hidden names, so a temporary file with a leading
    // dot is found too.
    juce::StringArray stray;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                juce::File::FollowSymlinks::no))
        if (!expected.contains (f.getFileName()))
            stray.add (f.getFileName());
    return stray;
}
} // namespace

TEST (DeskRenderTool, RefusesHostileInputWithAMessageAndKeepsTheTarget)
{
    qmtest::TemporaryFolder temp;
    const auto out = temp.file ("out.wav");

    struct Case
    {
        const char* name;
        std::vector<uint8_t> input;
        juce::StringArray extraArgs;
        const char* expect;
    };
    // Starts from a sound file and applies one change, so that the change is the reason for the
    // refusal.
    auto wav = [] (auto change)
    {
        Wav w;
        change (w);
        return w.bytes();
    };
    auto truncatedHeader = Wav().bytes();
    // Leaves the 12 bytes of the RIFF header and the 8 of the format chunk's tag and size, so the
    // file ends just where the format fields would begin.
    truncatedHeader.resize (20);

    // The claims run from one stereo frame too many (4 bytes) to the largest 32-bit size. The
    // value 1e39 fits a double but is beyond a float's largest, about 3.4e38.
    const Case cases[] = {
        {"data chunk far beyond the file", wav ([] (Wav& w) { w.claimedBytes = 0x7fffff00u; }), {}, "claims"},
        {"data chunk of 4 GB", wav ([] (Wav& w) { w.claimedBytes = 0xffffffffu; }), {}, "claims"},
        {"data chunk a little beyond the file",
         wav ([] (Wav& w) { w.claimedBytes = w.audioBytes + 4; }),
         {},
         "claims"},
        {"no data chunk", wav ([] (Wav& w) { w.dataChunk = false; }), {}, "no data chunk"},
        {"no format chunk", wav ([] (Wav& w) { w.formatChunk = false; }), {}, "format chunk"},
        {"empty data chunk", wav ([] (Wav& w) { w.claimedBytes = w.audioBytes = 0; }), {}, "no audio"},
        {"truncated header", truncatedHeader, {}, "truncated"},
        {"empty file", {}, {}, "truncated"},
        {"rate below the desk's", wav ([] (Wav& w) { w.rate = 8000; }), {}, "outside"},
        {"rate above the desk's", wav ([] (Wav& w) { w.rate = 384000; }), {}, "outside"},
        {"three channels",
         wav (
             [] (Wav& w)
             {
                 // Three channels make frames of 6 bytes, so 3000 bytes are 500 whole frames and
                 // only the channel count is at fault.
                 w.channels = 3;
                 w.claimedBytes = w.audioBytes = 3000;
             }),
         {},
         "mono or stereo"},
        {"value beyond a float", Wav().bytes(), {"--set", "4=1e39"}, "not a finite number"},
        {"infinite value", Wav().bytes(), {"--set", "4=-inf"}, "not a finite number"},
        {"value not a number", Wav().bytes(), {"--set", "4=nan"}, "not a finite number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto in = temp.file ("in.wav");
        writeBytes (in, c.input);
        // Written again for each case, so a target damaged by one case cannot hide what the next
        // does.
        ASSERT_TRUE (out.replaceWithText ("old output"));
        juce::StringArray args{"--in", in.getFullPathName(), "--out", out.getFullPathName()};
        args.addArray (c.extraArgs);

        const auto run = runTool (args);
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.startsWith ("desk-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.expect)) << run.output;
        EXPECT_EQ (out.loadFileAsString(), "old output");
        EXPECT_EQ (strayFiles (temp.get(), {"in.wav", "out.wav"}), juce::StringArray());
    }
}

TEST (DeskRenderTool, RefusesATargetThatIsNotARegularFile)
{
    qmtest::TemporaryFolder temp;
    const auto in = temp.file ("in.wav");
    writeBytes (in, Wav().bytes());
    const auto emptyFolder = temp.file ("folder.wav");
    ASSERT_TRUE (emptyFolder.createDirectory());
    const auto fifo = temp.file ("fifo.wav");
    // Opening a FIFO waits for the other end, so a tool that opened it before looking at its type
    // would hang here.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = temp.file ("link.wav");
    ASSERT_TRUE (temp.file ("elsewhere.wav").replaceWithText ("kept"));
    // The link is made at link.wav and points to elsewhere.wav, a regular file, so only a look at
    // the link itself shows what the target is.
    ASSERT_TRUE (temp.file ("elsewhere.wav").createSymbolicLink (link, true));

    for (const auto& target : {emptyFolder, fifo, link})
    {
        SCOPED_TRACE (target.getFileName());
        const auto run = runTool ({"--in", in.getFullPathName(), "--out", target.getFullPathName()});
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("not a regular file")) << run.output;
        struct stat info = {};
        // lstat describes the entry itself. stat would follow the link to elsewhere.wav and report
        // a regular file even with the link still in place.
        ASSERT_EQ (lstat (target.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_FALSE (S_ISREG (info.st_mode));
    }
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_EQ (temp.file ("elsewhere.wav").loadFileAsString(), "kept");
    EXPECT_EQ (strayFiles (temp.get(), {"in.wav", "folder.wav", "fifo.wav", "link.wav", "elsewhere.wav"}),
               juce::StringArray());

    // The same FIFO as input, again with no writer at the other end.
    const auto fifoInput =
        runTool ({"--in", fifo.getFullPathName(), "--out", temp.file ("o.wav").getFullPathName()});
    EXPECT_NE (fifoInput.exitCode, 0);
    EXPECT_TRUE (fifoInput.output.contains ("not a regular file")) << fifoInput.output;
}

TEST (DeskRenderTool, ReplacesTheTargetWholeOnceTheRenderIsComplete)
{
    qmtest::TemporaryFolder temp;
    const auto in = temp.file ("in.wav");
    Wav wav;
    // At 4 bytes a frame this is 1001 frames; blocks of 100 give ten full ones and a last block of
    // a single frame.
    wav.claimedBytes = wav.audioBytes = 1001 * 4; // not a whole number of blocks
    writeBytes (in, wav.bytes());
    const auto out = temp.file ("out.wav");
    ASSERT_TRUE (out.replaceWithText ("old output"));
    // A reader holding the old file by a second name sees it whole, never half rewritten.
    const auto reader = temp.file ("reader.wav");
    // A hard link is a second name for the same file. Writing into out.wav in place would change
    // what this name shows, while putting a new file under the name out.wav leaves it alone.
    ASSERT_EQ (link (out.getFullPathName().toRawUTF8(), reader.getFullPathName().toRawUTF8()), 0);

    const auto run =
        runTool ({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--block", "100"});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (reader.loadFileAsString(), "old output");

    juce::WavAudioFormat format;
    // The reader takes over the stream, and the flag has the stream deleted if no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> result (
        format.createReaderFor (new juce::FileInputStream (out), true));
    ASSERT_NE (result, nullptr);
    // The short last block must be neither dropped nor filled up to 1100 frames.
    EXPECT_EQ (result->lengthInSamples, 1001);
    EXPECT_EQ (result->numChannels, 2u);
    EXPECT_EQ (result->sampleRate, 48000.0);
    EXPECT_EQ (strayFiles (temp.get(), {"in.wav", "out.wav", "reader.wav"}), juce::StringArray());
}

// A write the system refuses part way (a full disk, a file size limit) names the system's reason.
// The limit stands in for a full disk: it refuses the same way, with a short write first.
TEST (DeskRenderTool, AFailedWriteSaysWhyAndKeepsTheTarget)
{
    qmtest::TemporaryFolder temp;
    const auto in = temp.file ("in.wav");
    Wav wav;
    wav.claimedBytes = wav.audioBytes = 16000; // 4000 frames: 32000 bytes of float output
    writeBytes (in, wav.bytes());
    const auto out = temp.file ("out.wav");

    struct Case
    {
        const char* name;
        // Given to bash's ulimit -f, which counts in units of 1024 bytes: 8 allows 8192 bytes,
        // well short of the 32000 of audio, and 0 allows none at all.
        const char* kibibytes;
    };
    const Case cases[] = {
        {"refused in the audio", "8"},
        {"refused at the header", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The limit is set inside the child shell, so this write by the test itself is not
        // affected.
        ASSERT_TRUE (out.replaceWithText ("old output"));
        // Ignored, the limit's signal leaves the refusal to the write itself.
        const auto run = qmtest::runTool (
            "/bin/bash", {"-c", "ulimit -f \"$0\" && trap '' XFSZ && exec \"$@\"", c.kibibytes,
                          QM_DESK_RENDER_TOOL, "--in", in.getFullPathName(), "--out", out.getFullPathName()});
        EXPECT_NE (run.exitCode, 0) << run.output;
        // The reason is taken from strerror at run time, so the comparison follows the wording of
        // the system the test runs on.
        EXPECT_TRUE (run.output.startsWith ("desk-render: cannot write " + out.getFullPathName() + ": " +
                                            juce::String (std::strerror (EFBIG)) + "\n"))
            << run.output;
        EXPECT_EQ (out.loadFileAsString(), "old output");
        EXPECT_EQ (strayFiles (temp.get(), {"in.wav", "out.wav"}), juce::StringArray());
    }
}
