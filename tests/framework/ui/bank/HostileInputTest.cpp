/*
 * Gives the import and paste commands files and texts of extreme size, depth or kind, and checks
 * that each ends in the ordinary error message with the bank and preset names unchanged. Texts go
 * through both the file import and the clipboard; pipes and device links go through the import
 * only. Each case runs under its own watchdog thread, because a read that blocks would hold up the
 * test's own thread for good.
 */
#include "tests/framework/ui/bank/PanelFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using banktest::PanelFixture;

namespace
{
// Ends the program when one case hangs, naming it, instead of letting it wait for ever.
class Watchdog
{
public:
    explicit Watchdog (std::string caseName)
        : name (std::move (caseName))
        , thread (
              [this]
              {
                  std::unique_lock<std::mutex> hold (mutex);
                  // The predicate is checked before waiting and after each wake-up, so a case that
                  // finished before the thread got here, or a spurious wake-up, does no harm. The
                  // result is false only when done is still unset after 20 seconds.
                  if (!woken.wait_for (hold, std::chrono::seconds (20), [this] { return done; }))
                  {
                      std::fprintf (stderr, "hostile input case hung: %s\n", name.c_str());
                      // The main thread is stuck and cannot be unwound or joined, so the process
                      // ends without running destructors or exit handlers.
                      std::_Exit (1);
                  }
              })
    {
    }
    ~Watchdog()
    {
        {
            // Setting done under the mutex keeps the thread from missing it between its check and
            // its sleep. The lock must be released before join(), since the waiting thread needs
            // the mutex to return.
            const std::lock_guard<std::mutex> hold (mutex);
            done = true;
        }
        woken.notify_all();
        thread.join();
    }

private:
    std::string name;
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    // Declared last because members are built in this order: the thread uses name, mutex, woken
    // and done as soon as it starts.
    std::thread thread;
};

juce::String nested (int depth)
{
    juce::String text;
    // One level takes 7 bytes, 3 for the opening and 4 for the closing tag, so 8 per level spares
    // the text from being reallocated as it grows.
    text.preallocateBytes ((size_t)depth * 8);
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text;
}
} // namespace

TEST_F (PanelFixture, HostileFilesAndClipboardTextsAreRefusedQuicklyWithoutChange)
{
    fill (*library, {{"a", "b"}});
    const auto panel = makePanel();
    // The texts built below carry the real product name, so a refusal cannot come from a wrong
    // product.
    const auto product = library->getProductName();

    // Each entity repeats the one before it many times, so the size multiplies with every level
    // when "lol3" is expanded.
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                              "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                              "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                              "<bank name=\"&lol3;\" product_name=\"" +
                              product + "\"/>";
    // The entity contains itself, so expanding it without a limit would never end.
    const juce::String selfReference =
        "<!DOCTYPE b [<!ENTITY e \"&e;\">]><bank name=\"&e;\" product_name=\"" + product + "\"/>";
    const juce::String external =
        "<!DOCTYPE b SYSTEM \"file:///etc/passwd\"><bank name=\"x\" product_name=\"" + product + "\"/>";
    juce::String huge;
    huge.preallocateBytes (50 * 1024 * 1024 + 64);
    huge << "<bank name=\"big\" product_name=\"" << product << "\">";
    huge << juce::String::repeatedString ("x", 50 * 1024 * 1024) << "</bank>";
    auto farIndex = bankFileText ("far", {"p"});
    farIndex = farIndex.replace ("index=\"0\"", "index=\"2000000000\"");
    // Guards the replacement: if the text held no index="0", replace() would change nothing and
    // the case would import an ordinary bank.
    ASSERT_TRUE (farIndex.contains ("2000000000"));

    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    const auto fifo = folder.file ("pipe.qkb");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // /dev/zero delivers bytes without end, so reading up to the end of the file would never
    // finish.
    const auto zeroBank = folder.file ("zero.qkb");
    const auto zeroPreset = folder.file ("zero.qkp");
    ASSERT_EQ (::symlink ("/dev/zero", zeroBank.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", zeroPreset.getFullPathName().toRawUTF8()), 0);
    const auto presetFifo = folder.file ("pipe.qkp");
    ASSERT_EQ (::mkfifo (presetFifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name;
        juce::String text;   // written to a file, or put on the clipboard
        juce::File existing; // a file standing already (none: the text is used)
        bool preset;
    };
    const Case cases[] = {
        {"entity bomb", bomb, {}, false},
        {"self-referencing entity", selfReference, {}, false},
        {"external document type", external, {}, false},
        {"100,000 nested elements", nested (100000), {}, false},
        {"50 MB of text", huge, {}, false},
        {"a preset index of 2000000000", farIndex, {}, false},
        {"a FIFO", {}, fifo, false},
        {"a link to /dev/zero", {}, zeroBank, false},
        {"a preset FIFO", {}, presetFifo, true},
        {"a preset link to /dev/zero", {}, zeroPreset, true},
        {"a preset entity bomb", bomb.replace ("<bank", "<preset flag=\"0\""), {}, true},
    };
    const auto banksBefore = bankNames().joinIntoString (",");
    const auto presetsBefore = namesOf (0).joinIntoString (",");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Needs a name to live until the end of the loop body; an unnamed object would be
        // destroyed at once. Import and paste of one case share the 20 seconds.
        const Watchdog watchdog (c.name);
        const auto what = juce::String (c.preset ? "preset" : "bank");
        const auto fileError =
            "error Invalid " + what + "|The file does not contain a valid " + what + " for this product";
        const auto clipboardError =
            "error Invalid " + what + "|The clipboard content is not a valid " + what + " for this product";

        auto file = c.existing;
        if (file == juce::File())
        {
            file = folder.file (juce::String ("case") + (c.preset ? ".qkp" : ".qkb"));
            ASSERT_TRUE (file.replaceWithText (c.text));
        }
        services.log.clear();
        services.chosen = {file};
        c.preset ? panel->importPresetFromFile (0, -1) : panel->importBankFromFile (-1);
        // Only the last line is compared, because the file chooser is logged before the error.
        // Pasting opens no chooser, so there the whole log must match.
        EXPECT_EQ (services.log[services.log.size() - 1], fileError);

        if (c.text.isNotEmpty())
        {
            services.log.clear();
            services.clipboard = c.text;
            c.preset ? panel->pastePreset (0, -1) : panel->pasteBank (-1);
            EXPECT_EQ (services.log.joinIntoString ("\n"), clipboardError);
        }
        EXPECT_EQ (bankNames().joinIntoString (","), banksBefore);
        EXPECT_EQ (namesOf (0).joinIntoString (","), presetsBefore);
    }
}
