// An editor holding many sticky notes, as a state loaded from any file may give it, repainted
// as the editor's animation repaints it: a meter-sized region many times a second, and now and
// then the whole editor. Each iteration is one repaint.
#include "tests/family/EditorTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
// The notes spread over the scribble area, each with a short text, at the sizes the menu offers.
struct ManyNotes
{
    explicit ManyNotes (int count)
    {
        auto state = core.createStateXml (zq::PluginCore::hostState);
        auto* list = state->getChildByName ("scribbles");
        list->deleteAllChildElements();
        juce::Random random (count);
        for (int i = 1; i <= count; ++i)
        {
            auto* child = list->createNewChildElement ("scribble");
            child->setAttribute ("id", i);
            child->setAttribute ("text", "note " + juce::String (i));
            child->setAttribute ("x", random.nextInt (900));
            child->setAttribute ("y", 40 + random.nextInt (520));
            child->setAttribute ("height", 17.0 + 6.25 * random.nextInt (5));
        }
        loaded = core.loadState (state.get(), zq::PluginCore::hostState).isEmpty() &&
                 editor.getNumScribbleComponents() == count;
    }

    void repaint (juce::Rectangle<int> dirty)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (dirty);
        editor.paintEntireComponent (g, true);
    }

    producttest::InstalledProduct installed;
    Core core;
    qmtest::TemporaryFolder folder;
    zq::box::Box box{familytest::writeScribbleBox (folder.file ("scribble.box"))};
    familytest::TestEditor editor{core, &box};
    juce::Image image{juce::Image::ARGB, 900, 560, true};
    bool loaded = false;
};

void repaintNotes (benchmark::State& state, juce::Rectangle<int> dirty)
{
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
        setenv ("DISPLAY", "none", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    {
        ManyNotes notes ((int)state.range (0));
        if (!notes.loaded)
        {
            state.SkipWithError ("the notes did not load");
            return;
        }
        for (auto _ : state)
            notes.repaint (dirty);
    }
    juce::DeletedAtShutdown::deleteAll();
}

void meterRegion (benchmark::State& state)
{
    repaintNotes (state, {400, 250, 60, 60});
}

void wholeEditor (benchmark::State& state)
{
    repaintNotes (state, {900, 560});
}
} // namespace

BENCHMARK (meterRegion)->Arg (500)->Arg (5000)->Unit (benchmark::kMicrosecond);
BENCHMARK (wholeEditor)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond);
