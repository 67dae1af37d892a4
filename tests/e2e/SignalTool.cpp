// qm_e2e_signal play <port>...   plays the test signal into the given JACK ports until SIGTERM
// qm_e2e_signal analyse <wav>    prints the measurement of a recording (played signal first)
#include "tests/e2e/TestSignal.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <jack/jack.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Set in the signal handlers and polled by play, hence atomic.
std::atomic<bool> stopRequested{false};
// Filled by play before the client is activated, then read by the process callback.
jack_port_t* outputs[2] = {};
// The next sample's number, advanced only in the callback, so the signal runs on without a jump
// from one block to the next.
std::int64_t position = 0;

// Called on JACK's own thread, so it neither allocates nor waits. The port buffers are fetched
// anew in each cycle, because their addresses may change between cycles.
int process (jack_nframes_t frames, void*)
{
    float* buffers[2];
    for (int c = 0; c < 2; ++c)
        buffers[c] = static_cast<float*> (jack_port_get_buffer (outputs[c], frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const float s = e2e::testSignal (position++);
        buffers[0][i] = s;
        buffers[1][i] = s;
    }
    return 0;
}

int play (const std::vector<std::string>& destinations)
{
    jack_status_t status;
    // With JackNoStartServer the call fails when no server runs, instead of launching one.
    auto* client = jack_client_open ("qm_tone", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "cannot open a JACK client (status 0x%x)\n", unsigned (status));
        return 1;
    }
    // Only a warning: the signal is counted in samples, so another rate plays it faster or slower.
    if (jack_get_sample_rate (client) != jack_nframes_t (e2e::sampleRate))
        std::fprintf (stderr, "warning: JACK runs at %u Hz\n", jack_get_sample_rate (client));
    for (int c = 0; c < 2; ++c)
        outputs[c] = jack_port_register (client, ("out_" + std::to_string (c + 1)).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    // The ports and the callback are in place before activation, since the callback may run at
    // once; connections are possible only afterwards.
    jack_set_process_callback (client, process, nullptr);
    if (jack_activate (client) != 0)
        return 1;
    // Destinations alternate between the two outputs: the first and third get out_1, the second
    // and fourth out_2.
    for (std::size_t i = 0; i < destinations.size(); ++i)
        if (jack_connect (client, jack_port_name (outputs[i % 2]), destinations[i].c_str()) != 0)
        {
            std::fprintf (stderr, "cannot connect to %s\n", destinations[i].c_str());
            jack_client_close (client);
            return 1;
        }

    std::signal (SIGTERM, [] (int) { stopRequested = true; });
    std::signal (SIGINT, [] (int) { stopRequested = true; });
    std::printf ("playing\n");
    // Flushed so that a caller reading through a pipe sees the line as soon as the ports are
    // connected.
    std::fflush (stdout);
    while (!stopRequested)
        usleep (20000);
    jack_client_close (client);
    return 0;
}

int analyse (const std::string& path)
{
    std::vector<std::vector<float>> channels;
    std::string error;
    if (!e2e::readWav (path, channels, error))
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf ("%s\n", e2e::describe (e2e::measure (channels)).c_str());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "play" && argc > 2)
        return play (std::vector<std::string> (argv + 2, argv + argc));
    if (command == "analyse" && argc == 3)
        return analyse (argv[2]);
    std::fprintf (stderr, "usage: %s play <port>... | analyse <file.wav>\n", argv[0]);
    return 2;
}
