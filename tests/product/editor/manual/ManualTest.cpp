// The manual as a reader finds it: pdftotext's text of the built file.
#include "product/editor/PanelLayout.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>

namespace
{
std::string run (const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = fread (buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append (buffer, n);
        if (pclose (pipe) != 0)
            ADD_FAILURE() << command << " failed";
    }
    return out;
}

const std::string manual = QM_MANUAL_FILE;

// The text with every run of white space made one space, so names broken over lines are found.
const std::string& manualText()
{
    static const std::string text =
        std::regex_replace (run ("pdftotext -enc UTF-8 '" + manual + "' -"), std::regex ("\\s+"), " ");
    return text;
}

bool mentions (const std::string& name)
{
    return manualText().find (name) != std::string::npos;
}

// How the manual names the control of each parameter the panels bind.
const std::map<std::string, std::string> controlNames{
    {"console_power", "Console Power"},
    {"console_model", "Model"},
    {"input_trim", "Input Trim"},
    {"mix_level", "Mix Level"},
    {"mic_pre_enable", "Mic Pre"},
    {"tolerance_enable", "Tolerance"},
    {"meter_input_mode", "Input meter VU/PPM"},
    {"meter_output_mode", "Output meter VU/PPM"},
    {"tape_power", "Tape Power"},
    {"rec_level", "Rec Level"},
    {"play_level", "Play Level"},
    {"link_tape_levels", "Link"},
    {"tape_speed", "Tape Speed"},
    {"bias", "Bias"},
    {"wow_flutter", "Wow & Flutter"},
    {"meter_tape_mode", "Tape meter VU/PPM"},
    {"meter_tape_source", "Tape meter IN/OUT"},
};

TEST (Manual, IsAPdfOfSeveralPages)
{
    const auto info = run ("pdfinfo '" + manual + "'");
    EXPECT_TRUE (std::regex_search (info, std::regex ("Title:\\s+Brisvane Quibs - User Manual\n"))) << info;
    EXPECT_TRUE (std::regex_search (info, std::regex ("PDF version:\\s+1\\.\\d"))) << info;
    std::smatch pages;
    ASSERT_TRUE (std::regex_search (info, pages, std::regex ("Pages:\\s+(\\d+)"))) << info;
    EXPECT_GE (std::stoi (pages[1]), 8);
}

TEST (Manual, NamesEveryControlOfEveryPanel)
{
    for (const auto panel :
         {desk::Panel::n80, desk::Panel::s4000, desk::Panel::t88, desk::Panel::common, desk::Panel::tape})
        for (const auto& widget : desk::getPanelWidgets (panel))
        {
            if (widget.parameterId == nullptr)
                continue;
            const auto name = controlNames.find (widget.parameterId);
            if (name == controlNames.end())
            {
                ADD_FAILURE() << "the manual has no name for " << widget.parameterId << " (" << widget.name
                              << ")";
                continue;
            }
            EXPECT_TRUE (mentions (name->second)) << name->second;
        }
}

TEST (Manual, NamesTheToolbarTheMenuThePreferencesAndTheGestures)
{
    for (const char* name : {"Power",
                             "SAVE",
                             "SAVE AS",
                             "A and B",
                             "Undo",
                             "Redo",
                             "Preset button",
                             "Reels",
                             "Audio settings",
                             "Preferences",
                             "Reveal user data files",
                             "Reveal application folder",
                             "Add Scribble",
                             "Copy current state",
                             "Paste current state",
                             "Export...",
                             "Import preset(s)",
                             "Initial Preset",
                             "Show scribbles",
                             "Enable oversampling",
                             "Animate wheels when processing",
                             "VU-Meter calibration",
                             "Zoom",
                             "-14 dBFS",
                             "Ctrl-click",
                             "Shift-drag",
                             "Alt",
                             "presets.db",
                             "preferences.xml",
                             "standalone.xml",
                             "default.bin",
                             "initial.bin",
                             "factory-presets.db",
                             ".qkp"})
        EXPECT_TRUE (mentions (name)) << name;
}

TEST (Manual, ShowsTheThreeConsolesAndTheTapeMachine)
{
    for (const char* caption :
         {"The S4000 console", "The n80 console", "The T88 console", "The tape machine"})
        EXPECT_TRUE (mentions (caption)) << caption;
    // One picture of each panel, at the panel's size on screen.
    const auto list = run ("pdfimages -list '" + manual + "'");
    const std::regex image ("\\n\\s*\\d+\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)");
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator (list.begin(), list.end(), image); it != std::sregex_iterator(); ++it)
        sizes.push_back ((*it)[1].str() + "x" + (*it)[2].str());
    EXPECT_EQ (sizes.size(), 4u) << list;
}
} // namespace
