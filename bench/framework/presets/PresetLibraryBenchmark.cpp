// The preset library's costs: changes (each one transaction plus an index rebuild), the rebuild
// alone, which should stay below one screen refresh (16 ms) for 10,000 presets, and loading one
// preset's content.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
// This name goes to every PresetManager opened here and into every preset they store, so both
// sides agree on the product.
const juce::String product = "Quib MORVIKET";

// All seven attributes get the same value, (i % 97) / 97, so i = 100 stores 3/97 in each. The
// content repeats every 97 presets and depends only on i, so presets at the same position in
// different banks hold equal content.
juce::MemoryBlock content (int i)
{
    juce::XmlElement state ("state");
    auto* setup = state.createNewChildElement ("setup");
    for (auto* id :
         {"input_trim", "mix_level", "rec_level", "play_level", "tape_speed", "bias", "wow_flutter"})
        setup->setAttribute (id, (i % 97) / 97.0);
    return zq::OutsideXml::toBinary (state);
}

/** A library file of banks x presetsPerBank presets, made once per process and removed at exit. */
struct Library
{
    // The database has to be created before a manager can open it. The manager is a local, gone
    // when the constructor ends, so later users open or copy a file that this object no longer
    // works on. A failure aborts the program, as timings over a half-filled library would mean
    // nothing.
    Library (int banks, int presetsPerBank)
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("presets-bench-" + juce::Uuid().toString() + ".db"))
    {
        zq::PresetManager::createDatabase (file);
        zq::PresetManager library (product, 0, file);
        if (!library.open (true, false))
            std::abort();
        for (int b = 0; b < banks; ++b)
        {
            zq::BankData bank;
            bank.name = "Bank " + juce::String (b);
            bank.createdWithVersionCode = zq::PresetManager::currentVersionCode;
            for (int p = 0; p < presetsPerBank; ++p)
                bank.presets[p] = {"Preset " + juce::String (p), 0, content (p), product};
            if (!library.insertBankWithPresets (-1, bank, false))
                std::abort();
        }
    }
    ~Library()
    {
        file.deleteFile();
        // A journal left beside the database has the same file name plus "-journal", so it is
        // removed with it.
        file.getSiblingFile (file.getFileName() + "-journal").deleteFile();
    }

    /** A copy to change, so that every benchmark starts from the same library. */
    juce::File copy() const
    {
        // A fresh Uuid keeps copies apart. The caller owns the copy and has to delete it, since
        // the destructor removes only the original.
        const auto target = file.getSiblingFile ("presets-bench-copy-" + juce::Uuid().toString() + ".db");
        file.copyFileTo (target);
        return target;
    }

    juce::File file;
};

// Built on the first call and then shared until exit, so a run that filters out its users never
// pays for it. Callers fetch it before their timed loop, and must not change it.
const Library& thousand()
{
    static const Library library (1, 1000);
    return library;
}

const Library& tenThousand()
{
    // 100 banks of 100 presets; loadPresetContent takes its indices modulo 100 to match.
    static const Library library (100, 100);
    return library;
}

void importBankOf1000Presets (benchmark::State& state)
{
    // The bank is built once, ahead of the loop, so that making the XML is not counted as import
    // time.
    zq::BankData bank;
    bank.name = "Imported";
    bank.createdWithVersionCode = zq::PresetManager::currentVersionCode;
    for (int p = 0; p < 1000; ++p)
        bank.presets[p] = {"Preset " + juce::String (p), 0, content (p), product};

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("presets-bench-" + juce::Uuid().toString() + ".db");
    zq::PresetManager::createDatabase (file);
    zq::PresetManager library (product, 0, file);
    if (!library.open (true, false))
        std::abort();
    for (auto _ : state)
    {
        if (!library.insertBankWithPresets (-1, bank, false))
            state.SkipWithError ("import failed");
        // The deletion runs off the clock and keeps the library from growing by 1,000 presets with
        // each iteration, which would make later imports dearer than earlier ones.
        state.PauseTiming();
        if (!library.deleteBank (0, false))
            std::abort();
        state.ResumeTiming();
    }
    library.close();
    file.deleteFile();
}

/** One change on a library of 1,000 presets: the transaction and the index rebuild. */
template <typename Change>
void changeOn1000 (benchmark::State& state, Change change)
{
    const auto file = thousand().copy();
    zq::PresetManager library (product, 0, file);
    if (!library.open (true, false))
        std::abort();
    // Numbers the calls from 0, so that a change can pick another preset or name each time.
    int i = 0;
    for (auto _ : state)
        if (!change (library, i++))
            state.SkipWithError ("change failed");
    library.close();
    file.deleteFile();
}

void insertPreset (benchmark::State& state)
{
    const auto preset = zq::PresetData{"New", 0, content (1), product};
    changeOn1000 (state,
                  [&] (zq::PresetManager& m, int) { return m.putPreset (true, 0, -1, preset, false); });
}

void renamePreset (benchmark::State& state)
{
    // The name uses i itself, not the remainder: call 1000 comes back to preset 0 and turns
    // "Renamed 0" into "Renamed 1000", so every call is a real change.
    changeOn1000 (state, [] (zq::PresetManager& m, int i)
                  { return m.renamePreset (0, i % 1000, "Renamed " + juce::String (i), false); });
}

void movePreset (benchmark::State& state)
{
    // Even calls move the first preset to the end and odd calls move it back, so each move spans
    // the whole bank and each pair restores the order.
    changeOn1000 (state, [] (zq::PresetManager& m, int i)
                  { return i % 2 == 0 ? m.movePreset (0, 0, 999, false) : m.movePreset (0, 999, 0, false); });
}

void rebuildIndex (benchmark::State& state)
{
    // The shared file is opened directly, without a copy, because the loop only reloads the index.
    // An argument other than 1000 selects the large library.
    const auto& source = state.range (0) == 1000 ? thousand() : tenThousand();
    zq::PresetManager library (product, 0, source.file);
    if (!library.open (false, false))
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize (library.reloadIndex());
    state.counters["presets"] = (double)state.range (0);
}

void loadPresetContent (benchmark::State& state)
{
    zq::PresetManager library (product, 0, tenThousand().file);
    if (!library.open (false, false))
        std::abort();
    juce::MemoryBlock block;
    int i = 0;
    for (auto _ : state)
    {
        ++i;
        // Call 1 reads bank 37, preset 11; call 3 reads bank 11, preset 33. Neither 37 nor 11
        // shares a factor with 100, so 100 calls visit each bank once before the sequence repeats.
        benchmark::DoNotOptimize (library.readPresetContent ((i * 37) % 100, (i * 11) % 100, block));
    }
}
} // namespace

BENCHMARK (importBankOf1000Presets)->Unit (benchmark::kMillisecond);
BENCHMARK (insertPreset)->Unit (benchmark::kMicrosecond);
BENCHMARK (renamePreset)->Unit (benchmark::kMicrosecond);
BENCHMARK (movePreset)->Unit (benchmark::kMicrosecond);
BENCHMARK (rebuildIndex)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (loadPresetContent)->Unit (benchmark::kMicrosecond);
