// editor-shots: paints the desk's editor, as the application shows it on a first start, into PNG
// pictures for the user manual, and lists the panels' controls for the manual's check.
//
//     editor-shots --data DATA_FOLDER --out FOLDER
//
// DATA_FOLDER holds what the installation puts into the installed data folder (the resource box,
// the asset boxes, the factory presets and the installation record). The editor is made by a
// fresh core on an empty user folder, every control at its default, and painted off screen by
// JUCE's software renderer at 1x and 2x: no window, no display. Needles are set to 0 VU through
// the editor's own level-to-frame tables. The pictures and "controls.tsv" are written to FOLDER;
// the same inputs give the same bytes.
#include "framework/runtime/InterfaceTeardown.h"
#include "product/editor/Editor.h"
#include "product/editor/MeterAnimation.h"
#include "product/editor/PanelLayout.h"
#include "product/engine/Core.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr const char* usage = "usage: editor-shots --data DATA_FOLDER --out FOLDER\n";

int fail (const juce::String& message)
{
    std::fprintf (stderr, "editor-shots: %s\n", message.toRawUTF8());
    return 1;
}

// A picture of part of the editor: its name and its rectangle in the editor (1x pixels).
struct Shot
{
    const char* name;
    juce::Rectangle<int> area;
};

constexpr int top = desk::toolbarHeight;

// The left and right strips of the consoles show beside the tape machine.
const Shot consoleShots[] = {
    {"console", {0, top, 900, 520}},
    {"left", {0, top, 150, 520}},
    {"right", {748, top, 152, 520}},
    {"input-meter", {0, top + 48, 150, 136}},
    {"output-meter", {748, top + 48, 152, 136}},
};

// The tape machine whole, its deck, and the lower panel in three: the left knobs and switches,
// the meter and the bias selector, the right knobs and the link lamp.
const Shot tapeShots[] = {
    {"tape", {150, top, 598, 520}},
    {"tape-deck", {150, top, 598, 288}},
    {"tape-left", {150, top + 284, 228, 236}},
    {"tape-middle", {150 + 228, top + 284, 142, 236}},
    {"tape-right", {150 + 370, top + 284, 228, 236}},
    {"tape-meter", {150 + 224, top + 284, 150, 144}},
};

const char* const consoleNames[] = {"s4000", "n80", "t88"}; // by "console_model"
const desk::NeedleTable consoleTables[] = {desk::NeedleTable::s4000, desk::NeedleTable::n80,
                                           desk::NeedleTable::t88};

juce::String write (const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (image, out))
        return "cannot write " + file.getFullPathName();
    return {};
}

// Each shot at 1x and 2x: "NAME@1x.png", "NAME@2x.png".
juce::String shoot (Editor& editor, const juce::File& folder, const juce::String& name,
                    juce::Rectangle<int> area)
{
    for (const int scale : {1, 2})
        if (auto error = write (folder, name + "@" + juce::String (scale) + "x",
                                editor.createComponentSnapshot (area, true, (float)scale));
            error.isNotEmpty())
            return error;
    return {};
}

void setNeedleToZeroVu (const Editor::Meter& meter, desk::NeedleTable table)
{
    if (meter.needle != nullptr)
        meter.needle->setFrame (desk::needleFrameFor ((int)table, 0.0f));
}

const char* panelName (desk::Panel panel)
{
    switch (panel)
    {
        case desk::Panel::n80:
            return "n80";
        case desk::Panel::s4000:
            return "s4000";
        case desk::Panel::t88:
            return "t88";
        case desk::Panel::common:
            return "common";
        case desk::Panel::tape:
            return "tape";
    }
    return "?";
}

const char* lookName (desk::Look look)
{
    switch (look)
    {
        case desk::Look::knob:
            return "knob";
        case desk::Look::fader:
            return "fader";
        case desk::Look::switchOnOff:
            return "switch";
        case desk::Look::switchUpDown:
            return "lever";
        case desk::Look::radio:
            return "radio";
        case desk::Look::valueMenu:
            return "menu";
        case desk::Look::sprite:
            return "lamp";
        case desk::Look::invertedSprite:
            return "lamp";
        case desk::Look::needle:
            return "needle";
        case desk::Look::reel:
            return "reel";
    }
    return "?";
}

// Every widget of the layout table, one line each: panel, widget, parameter ("-" for none), look.
// Meter faces are sprites on the power parameter; they are named "meter" here.
juce::String writeControls (const juce::File& folder)
{
    juce::String text ("# panel\twidget\tparameter\tlook\n");
    for (const auto panel :
         {desk::Panel::s4000, desk::Panel::n80, desk::Panel::t88, desk::Panel::common, desk::Panel::tape})
        for (const auto& row : desk::getPanelWidgets (panel))
        {
            const juce::String name (row.name);
            const bool face = name.endsWith ("Meter");
            text << panelName (panel) << "\t" << name << "\t"
                 << (row.parameterId != nullptr ? row.parameterId : "-") << "\t"
                 << (face ? "meter" : lookName (row.look)) << "\n";
        }
    const auto file = folder.getChildFile ("controls.tsv");
    return file.replaceWithText (text, false, false, "\n") ? juce::String()
                                                           : "cannot write " + file.getFullPathName();
}

// The data folder seen as the installed one: a temporary base whose maker and product folders
// link to it, and an empty user folder beside it.
class FirstStart
{
public:
    explicit FirstStart (const juce::File& data)
    {
        base.createDirectory();
        auto product = base.getChildFile ("system/Brisvane").getChildFile (zq::productDisplayName);
        product.getParentDirectory().createDirectory();
        linked = data.createSymbolicLink (product, true);
        base.getChildFile ("user").createDirectory();
        setenv ("QUIB_SYSTEM_DATA_BASE", base.getChildFile ("system").getFullPathName().toRawUTF8(), 1);
        setenv ("QUIB_USER_DATA_BASE", base.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    }
    ~FirstStart() { base.deleteRecursively (false); }

    bool linked = false;

private:
    juce::File base = juce::File::createTempFile ("editor-shots");
};

juce::String run (const juce::File& data, const juce::File& out)
{
    if (!data.getChildFile ("assets_box").isDirectory())
        return "no asset boxes in " + data.getFullPathName();
    if (!out.createDirectory())
        return "cannot make " + out.getFullPathName();
    // A picture a former run made and this one does not stays out of the folder.
    for (const auto& old : out.findChildFiles (juce::File::findFiles, false, "*.png"))
        old.deleteFile();

    FirstStart start (data);
    if (!start.linked)
        return "cannot link the data folder";

    auto core = std::make_unique<Core>();
    if (core->getSetup() == nullptr)
        return "the desk's resources could not be made from " + data.getFullPathName();
    // The one random value of a fresh setup; it changes the sound, not the panel, but the state
    // the pictures come from stays the same on every run.
    core->setParameterIndex ({0, "instance_id"}, 0, true, nullptr);
    core->setDirty (false, true);
    if (!Editor::checkAssets())
        return "the asset boxes in " + data.getFullPathName() + " do not match the catalogue";

    juce::String error;
    {
        auto editor = std::make_unique<Editor> (core.get());
        // The first tick of a silent desk: needles at rest, reels still.
        editor->tickMetersAndReels (0, 0);

        const auto whole = editor->getLocalBounds();
        error = shoot (*editor, out, "window", whole);
        if (error.isEmpty())
            error = shoot (*editor, out, "toolbar", whole.withHeight (top));
        // Its two halves, to be printed large enough to read the buttons.
        if (error.isEmpty())
            error = shoot (*editor, out, "toolbar-left", whole.withHeight (top).withWidth (450));
        if (error.isEmpty())
            error = shoot (*editor, out, "toolbar-right", whole.withHeight (top).withTrimmedLeft (450));

        for (int model = 0; model < 3 && error.isEmpty(); ++model)
        {
            const auto& console = editor->getConsolePanel (model);
            setNeedleToZeroVu (console.inputMeter, consoleTables[model]);
            setNeedleToZeroVu (console.outputMeter, consoleTables[model]);
        }
        setNeedleToZeroVu (editor->getTapePanel().tapeMeter, desk::NeedleTable::tape);

        for (int model = 0; model < 3 && error.isEmpty(); ++model)
        {
            core->setParameterIndex ({0, "console_model"}, model, true, nullptr);
            for (const auto& shot : consoleShots)
                if (error.isEmpty())
                    error =
                        shoot (*editor, out, juce::String (consoleNames[model]) + "-" + shot.name, shot.area);
        }
        core->setParameterIndex ({0, "console_model"}, 0, true, nullptr);
        for (const auto& shot : tapeShots)
            if (error.isEmpty())
                error = shoot (*editor, out, shot.name, shot.area);
    }
    core.reset();
    if (error.isEmpty())
        error = writeControls (out);
    return error;
}
} // namespace

int main (int argc, char** argv)
{
    juce::File data, out;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        const auto value = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i + 1]);
        if (option == "--data")
            data = value;
        else if (option == "--out")
            out = value;
        else
            return fail ("unknown option " + option + "\n" + usage);
    }
    if (argc % 2 == 0 || data == juce::File() || out == juce::File())
        return fail (usage);

    // JUCE paints into images without a display; it must not reach for one (":0" may be
    // anybody's) when something asks the desktop.
    setenv ("DISPLAY", "none", 1);
    juce::String error;
    {
        juce::ScopedJuceInitialiser_GUI juceRunning;
        error = run (data, out);
        // As the application does at shutdown: process-wide looks and boxes go before JUCE.
        zq::InterfaceTeardown::run();
    }
    return error.isEmpty() ? 0 : fail (error);
}
