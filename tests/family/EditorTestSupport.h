#pragma once

#include "family/QuibsEditor.h"
#include "family/QuibsResources.h"
#include "family/QuibsScribbleComponent.h"
#include "framework/ui/box/Box.h"
#include "tests/family/FamilyTestSupport.h"

#include <cmath>

namespace familytest
{
// Tape frames at one point per pixel, 20 points high: a red start 10 wide, a middle 4 wide whose
// first column is dark green and the rest light green, a blue end 6 wide; no typeface.
inline const juce::Colour tapeStartColour{0xffff0000}, middleFirstColumn{0xff006000},
    middleColour{0xff00ff00}, tapeEndColour{0xff0000ff};

inline juce::File writeScribbleBox (const juce::File& file)
{
    const auto frame = [] (int width, std::function<juce::Colour (int x)> colourAt)
    {
        juce::Image image (juce::Image::ARGB, width, 20, true);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 20; ++y)
                image.setPixelAt (x, y, colourAt (x));
        auto png = std::make_unique<juce::MemoryOutputStream>();
        juce::PNGImageFormat().writeImageToStream (image, *png);
        return std::make_unique<juce::MemoryInputStream> (png->getMemoryBlock(), true);
    };
    juce::ZipFile::Builder builder;
    builder.addEntry (frame (10, [] (int) { return tapeStartColour; }).release(), 0, "tape_start@1x.png",
                      juce::Time (2020, 0, 1, 0, 0));
    builder.addEntry (frame (4, [] (int x) { return x == 0 ? middleFirstColumn : middleColour; }).release(),
                      0, "tape_mid@1x.png", juce::Time (2020, 0, 1, 0, 0));
    builder.addEntry (frame (6, [] (int) { return tapeEndColour; }).release(), 0, "tape_end@1x.png",
                      juce::Time (2020, 0, 1, 0, 0));
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

// The family content on a box of test frames, 900 x 560 with the notes' area above a 40-point
// strip, as a product's editor would be.
struct TestEditor : QuibsEditor
{
    TestEditor (QuibsCore& core, zq::box::Box* b)
        : QuibsEditor (&core, Options().withPresetButtonWidth (260))
        , box (b)
    {
        setSize (900, 560);
    }
    zq::box::Box* getScribbleBox() override { return box; }
    juce::Rectangle<int> getScribbleArea() override { return area; }
    void update() override
    {
        QuibsEditor::update();
        ++updates;
    }

    zq::box::Box* box;
    int updates = 0;
    juce::Rectangle<int> area{0, 40, 900, 520};
};

// Mouse events as JUCE delivers them to a note or its grip, at points in the editor's coordinates.
struct Hand
{
    Hand (QuibsEditor& e, juce::Component& target, juce::ModifierKeys m)
        : editor (e)
        , component (&target)
        , mods (m)
    {
    }

    juce::MouseEvent at (juce::Point<int> inEditor, bool dragged) const
    {
        const auto local = component->getLocalPoint (&editor, inEditor).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, component, component, now, local, now, 1, dragged);
    }

    // The note hears its grip's events through the same callbacks.
    void press (QuibsScribbleComponent& note, juce::Point<int> p) { note.mouseDown (at (p, false)); }
    void drag (QuibsScribbleComponent& note, juce::Point<int> p) { note.mouseDrag (at (p, true)); }
    void release (QuibsScribbleComponent& note, juce::Point<int> p) { note.mouseUp (at (p, false)); }

    QuibsEditor& editor;
    juce::Component* component;
    juce::ModifierKeys mods;
};

struct EditorFixture : ::testing::Test
{
    zq::PreferencesSet& preferences() { return *zq::PluginResources::getInstance()->getPreferences(); }
    void setPreference (int id, const juce::var& value) { preferences().setValue (id, value, false, true); }

    // The host state with the notes given as (id, text, x, y, height), in that order.
    void loadNotes (std::initializer_list<Scribble> notes)
    {
        auto state = core.createStateXml (zq::PluginCore::hostState);
        auto* list = state->getChildByName ("scribbles");
        ASSERT_NE (list, nullptr);
        list->deleteAllChildElements();
        for (const auto& note : notes)
        {
            auto* child = list->createNewChildElement ("scribble");
            child->setAttribute ("id", note.id);
            child->setAttribute ("text", note.text);
            child->setAttribute ("x", note.x);
            child->setAttribute ("y", note.y);
            // JUCE's number form converts a NaN to int on the way.
            if (std::isnan (note.height))
                child->setAttribute ("height", "nan");
            else
                child->setAttribute ("height", (double)note.height);
        }
        ASSERT_TRUE (core.loadState (state.get(), zq::PluginCore::hostState).isEmpty());
    }

    const Scribble& note (int id) { return *core.getQuibsSetup()->getScribble (id); }

    producttest::InstalledProduct installed;
    Core core;
    qmtest::TemporaryFolder folder;
    zq::box::Box box{writeScribbleBox (folder.file ("scribble.box"))};
    TestEditor editor{core, &box};
};
} // namespace familytest
