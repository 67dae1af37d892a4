// The manual as a reader finds it: pdftotext's text and pdftoppm's pages of the built file, found
// through the page map the manual tool writes; and the manual tool's refusal of a text that
// leaves a control of the panels out.

// GCC 12 sees a std::function inside <regex>'s compiler as maybe uninitialized once sanitizers
// change its inlining: a false positive inside the standard library, silenced in this file only.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "framework/runtime/ProductIdentity.h"
#include "product/editor/PanelLayout.h"
#include "tests/support/ToolRun.h"

#include <juce_graphics/juce_graphics.h>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What a tool printed; a failure of the test when it did not succeed.
std::string run (const juce::String& tool, const juce::StringArray& args)
{
    const auto result = qmtest::runTool (tool, args);
    // ADD_FAILURE does not end the test and may stand in a function that returns a value, which a
    // fatal ASSERT may not. The caller goes on with whatever was printed.
    if (result.exitCode != 0)
        ADD_FAILURE() << tool << " " << args.joinIntoString (" ") << " failed:\n" << result.output;
    return result.output.toStdString();
}

const std::string manual = QM_MANUAL_FILE;

// A file that cannot be opened gives an empty text and no error. The tests notice it by the
// minimum counts they ask of headings, literals and controls.
std::string readFile (const std::string& path)
{
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with every run of white space made one space, so names broken over lines are found.
std::string flat (const std::string& text)
{
    // \s also covers the form feeds pdftotext puts between pages, so a page break becomes a space
    // like a line break does.
    return std::regex_replace (text, std::regex ("\\s+"), " ");
}

// Extracted once per run of the program and then shared by the tests; the last "-" sends the text
// to standard output, where run() picks it up.
const std::string& manualText()
{
    static const std::string text = flat (run ("pdftotext", {"-enc", "UTF-8", manual, "-"}));
    return text;
}

// Starts pdftotext anew on each call, with n as both the first and the last page. Pages count from
// 1 in the file's own order, the cover included.
std::string pageText (int page)
{
    const auto n = std::to_string (page);
    return flat (run ("pdftotext", {"-enc", "UTF-8", "-f", n, "-l", n, manual, "-"}));
}

// A plain search, sensitive to case, that also finds the name inside a longer word or phrase.
// Names have to be written with single spaces, as flat() leaves them.
bool mentions (const std::string& name)
{
    return manualText().find (name) != std::string::npos;
}

// The page map: where each heading and each picture of the editor landed.
struct Placed
{
    // 0 is no real page and marks a place that was not read.
    int page = 0;
    float x = 0, y = 0, width = 0, height = 0, pageWidth = 0, pageHeight = 0; // points, from the top left
};

struct PageMap
{
    // Keyed by the heading's text: if two headings read the same, the later line of the map
    // replaces the earlier page.
    std::map<std::string, int> headings;
    std::map<std::string, Placed> pictures;
};

const PageMap& pageMap()
{
    // Read on first use and kept; the lambda lets the map be filled and still be const.
    static const PageMap map = []
    {
        PageMap m;
        std::istringstream lines (readFile (QM_MANUAL_PAGE_MAP));
        for (std::string line; std::getline (lines, line);)
        {
            std::istringstream words (line);
            std::string kind;
            words >> kind;
            if (kind == "heading")
            {
                // A line such as "heading 2 14 Tape speed" gives level 2, page 14 and the rest as
                // text. The level is read just to step over it, and std::ws drops the space before
                // the text, which may itself contain spaces.
                int level = 0, page = 0;
                std::string text;
                words >> level >> page;
                std::getline (words >> std::ws, text);
                m.headings[text] = page;
            }
            else if (kind == "picture")
            {
                std::string name;
                Placed p;
                // The name is read as one word, so a picture's name must not contain spaces. The
                // numbers follow in the order of Placed's fields.
                words >> name >> p.page >> p.x >> p.y >> p.width >> p.height >> p.pageWidth >> p.pageHeight;
                m.pictures[name] = p;
            }
        }
        return m;
    }();
    return map;
}

TEST (Manual, IsAPdfOfSeveralPages)
{
    const auto info = run ("pdfinfo", {manual});
    EXPECT_TRUE (std::regex_search (info, std::regex ("Title:\\s+Brisvane Quibs - User Manual\n"))) << info;
    EXPECT_TRUE (std::regex_search (info, std::regex ("PDF version:\\s+1\\.\\d"))) << info;
    std::smatch pages;
    // Fatal, because pages[1] is converted next and std::stoi throws on an empty text.
    ASSERT_TRUE (std::regex_search (info, pages, std::regex ("Pages:\\s+(\\d+)"))) << info;
    EXPECT_GE (std::stoi (pages[1]), 8);
}

// The legend each control carries on the panel, by its parameter.
const std::map<std::string, std::vector<std::string>> printedLegends{
    {"console_power", {"POWER"}},
    {"console_model", {"S4000", "n80", "T88"}},
    {"input_trim", {"INPUT TRIM"}},
    {"mix_level", {"MIX LEVEL"}},
    {"mic_pre_enable", {"MIC PRE"}},
    {"tolerance_enable", {"TOLERANCE"}},
    {"meter_input_mode", {"VU", "PPM"}},
    {"meter_output_mode", {"VU", "PPM"}},
    {"tape_power", {"POWER"}},
    {"rec_level", {"REC LEVEL"}},
    {"play_level", {"PLAY LEVEL"}},
    {"link_tape_levels", {"LINK"}},
    {"tape_speed", {"TAPE SPEED \xc2\xb7 IPS"}},
    {"bias", {"BIAS"}},
    {"wow_flutter", {"WOW & FLUTTER \xc2\xb7 %"}},
    {"meter_tape_mode", {"VU", "PPM"}},
    {"meter_tape_source", {"INPUT", "OUTPUT"}},
};

// Goes from the panels' widget tables to the manual, so a control added to a panel makes this fail
// until the manual names it; the test below goes the other way.
TEST (Manual, NamesEveryControlOfEveryPanelByItsLegend)
{
    for (const auto panel :
         {desk::Panel::n80, desk::Panel::s4000, desk::Panel::t88, desk::Panel::common, desk::Panel::tape})
        for (const auto& widget : desk::getPanelWidgets (panel))
        {
            // A widget without a parameter is not something the legend table can look up.
            if (widget.parameterId == nullptr)
                continue;
            const auto legends = printedLegends.find (widget.parameterId);
            if (legends == printedLegends.end())
            {
                // A parameter new to the panels needs its legend in printedLegends; reporting it
                // here keeps it from being passed over.
                ADD_FAILURE() << "no printed legend known for " << widget.parameterId << " (" << widget.name
                              << ")";
                continue;
            }
            for (const auto& legend : legends->second)
                EXPECT_TRUE (mentions (legend)) << legend;
        }
    // The tape meter's keys by the names the panel prints.
    EXPECT_FALSE (mentions ("IN/OUT"));
    // The words after the legend are needed: "INPUT" alone would also be found in "INPUT TRIM".
    EXPECT_TRUE (mentions ("INPUT Above the meter")) << "the tape meter's INPUT key";
    EXPECT_TRUE (mentions ("OUTPUT The meter shows the signal coming from the tape")) << "its OUTPUT key";
}

// Every legend the text heads a control's paragraph with is one the art prints on the panels
// ("(Reels)": a control without a printed legend).
TEST (Manual, LegendsOfItsControlsArePrintedOnThePanels)
{
    std::string art;
    for (const char* file : {"Panels.cpp", "Boxes.cpp", "Widgets.cpp"})
        art += readFile (std::string (QM_ART_SOURCE_DIR) + "/" + file);
    std::vector<std::string> literals;
    // Group 1 is the text between two quotes on one line. Leaving line ends out of the class keeps
    // an unpaired quote from swallowing the lines after it.
    const std::regex literal ("\"([^\"\\n]*)\"");
    // The iterator refers to art and literal without copying them, so both are named variables
    // that outlive the loop.
    for (auto it = std::sregex_iterator (art.begin(), art.end(), literal); it != std::sregex_iterator(); ++it)
        literals.push_back ((*it)[1]);
    // Shows that the art sources were really read, since readFile gives an empty text for a
    // missing one.
    ASSERT_GT (literals.size(), 50u);
    // Compares whole literals after trimming the spaces at their ends, so "INPUT" is not taken as
    // printed because "INPUT TRIM" is.
    const auto printed = [&] (const std::string& piece)
    {
        for (const auto& text : literals)
            if (std::regex_replace (text, std::regex ("^ +| +$"), "") == piece)
                return true;
        return false;
    };

    std::istringstream source (readFile (QM_MANUAL_SOURCE));
    int controls = 0;
    for (std::string line; std::getline (source, line);)
    {
        std::smatch m;
        // Matches lines of the form "@control names | LEGEND | text" and takes the middle field.
        // The lazy group leaves the spaces before the second bar outside, so "|  BIAS  |" yields
        // "BIAS".
        if (!std::regex_match (line, m, std::regex ("@control [^|]*\\|\\s*([^|]*?)\\s*\\|.*")))
            continue;
        // Counted before legends in brackets are skipped, so the total below includes controls
        // without a printed legend.
        ++controls;
        const std::string legend = m[1];
        if (legend.front() == '(')
            continue;
        // "VU / PPM" heads the paragraph of two keys; "TAPE SPEED · IPS" is printed in two pieces.
        std::string rest = std::regex_replace (legend, std::regex (" / | \xc2\xb7 "), "\n");
        // Each separator has become a line end, so getline hands out the pieces: "VU / PPM" is
        // checked as "VU" and then "PPM". A slash without spaces around it does not split.
        std::istringstream pieces (rest);
        for (std::string piece; std::getline (pieces, piece);)
            EXPECT_TRUE (printed (piece)) << "\"" << piece << "\" of " << line;
    }
    // Keeps the test from passing on an empty loop if the source is not found or its "@control"
    // lines change their form.
    EXPECT_GE (controls, 40);
}

// Names the parts that have no panel legend to be checked by: toolbar, menu entries, preferences,
// gestures and the files the manual speaks of.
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

TEST (Manual, SaysWhatTheEntriesShownWithAltDoAndThatTheDesktopMayTakeAltClick)
{
    // Whole phrases and not single names, so rewording these sentences in the manual means
    // changing them here as well. Line breaks inside them do not matter, as the text is flattened.
    for (const char* text :
         {"Entries shown with Alt held", "appear only when the Alt key is held down", "Ver. shows the build",
          "Reveal user data files opens the folder of your own files",
          "Reveal application folder opens the installed data folder",
          "Restore Initial Preset to default settings, in the preset menu",
          "Some desktops take Alt+click for themselves"})
        EXPECT_TRUE (mentions (text)) << text;
}

TEST (Manual, HasAContentsPageWhosePagesHoldTheirHeadings)
{
    const auto& headings = pageMap().headings;
    // Also guards against a page map that was not found, with which the loop below would check
    // nothing.
    ASSERT_GE (headings.size(), 15u);
    // Laid out as printed: one line per entry, the heading, its dots and its page.
    const auto contents = run ("pdftotext", {"-layout", "-enc", "UTF-8", "-f", "2", "-l", "2", manual, "-"});
    EXPECT_NE (contents.find ("Contents"), std::string::npos) << contents;
    for (const auto& [text, page] : headings)
    {
        // Puts a backslash before full stops, round brackets and slashes, so that "A (B)" is
        // searched for as "A \(B\)" and its brackets do not form a group.
        const auto escaped = std::regex_replace (text, std::regex ("[.()/]"), "\\$&");
        // Matches an entry such as "Bias ..... 12". The space before the number and the line end
        // after it make it the whole number: page 2 is not found in 12, nor page 1. This is why
        // contents is not flattened.
        EXPECT_TRUE (std::regex_search (
            contents, std::regex ("(^|\n)\\s*" + escaped + "[ .]* " + std::to_string (page) + "\\s*(\n|$)")))
            << text << " on page " << page << " is not in the contents:\n"
            << contents;
        // The same number is used for the printed contents and for pdftotext, so the page numbers
        // the manual prints have to equal the pages' positions in the file.
        EXPECT_NE (pageText (page).find (text), std::string::npos) << text << " is not on page " << page;
    }
}

// A page of the manual as pdftoppm renders it, kept in the test's folder to look at.
juce::Image renderPage (int page, int dpi)
{
    const juce::File folder (QM_MANUAL_PROBE_DIR);
    folder.createDirectory();
    const auto prefix = folder.getChildFile ("page-" + juce::String (page)).getFullPathName().toStdString();
    const juce::String n (page);
    // With -singlefile the output is named exactly prefix.png, without a page number added by the
    // tool; the load below depends on that name.
    run ("pdftoppm", {"-r", juce::String (dpi), "-f", n, "-l", n, "-png", "-singlefile", manual, prefix});
    return juce::ImageFileFormat::loadFrom (juce::File (prefix + ".png"));
}

// One spot of an editor picture that the manual shows, with the colour test the rendered page has
// to pass there.
struct Probe
{
    const char* picture;
    float x, y; // in the editor's pixels, from the picture's top left
    const char* what;
    std::function<bool (juce::Colour)> looks;
};

bool red (juce::Colour c)
{
    return c.getRed() > 140 && c.getGreen() < 110 && c.getBlue() < 100;
}
// Blue must be at least 26 below red, which tells a warm face from white paper: (240, 225, 200)
// passes, (255, 255, 255) does not.
bool cream (juce::Colour c)
{
    return c.getRed() > 215 && c.getGreen() > 195 && c.getBlue() > 140 && c.getBlue() < c.getRed() - 25;
}
// A dark colour that still leans to red: (90, 70, 50) passes, a neutral (60, 60, 60) does not.
bool brown (juce::Colour c)
{
    return c.getRed() < 120 && c.getRed() > c.getBlue() + 12 && c.getGreen() > c.getBlue();
}
// A light grey judged by red and blue being close together; green is not compared.
bool metal (juce::Colour c)
{
    return c.getRed() > 140 && c.getBlue() > 140 && std::abs (c.getRed() - c.getBlue()) < 25;
}
// The largest channel has to be 63 or less, as 64 / 255 is just above 0.25.
bool dark (juce::Colour c)
{
    return c.getBrightness() < 0.25f;
}

// Finds each spot on the rendered page in two steps, from editor pixels to points within the
// picture and from points to page pixels, and checks its colour there.
TEST (Manual, PagesShowTheRealPanels)
{
    const Probe probes[] = {
        {"s4000-console", 74.5f, 297, "the trim knob's red cap", red},
        {"s4000-console", 40, 135, "the input meter's face", cream},
        {"s4000-console", 860, 135, "the output meter's face", cream},
        {"s4000-left", 74.5f, 297, "the trim knob's red cap", red},
        {"s4000-left", 40, 135, "the input meter's face", cream},
        {"tape", 152, 59.5f, "the left reel's tape through a window", brown},
        {"tape", 152, 29.5f, "the left reel's flange", metal},
        {"tape", 169.3f, 129.5f, "the left reel's hub", dark},
        {"tape", 479.9f, 85, "the right reel's tape through a window", brown},
        {"tape", 508.9f, 50.6f, "the right reel's flange", metal},
        {"tape", 470.7f, 123, "the right reel's hub", dark},
    };
    constexpr int dpi = 100;
    // Rendered pages by number, since several probes fall on the same page and each rendering
    // starts a tool.
    std::map<int, juce::Image> pages;
    for (const auto& probe : probes)
    {
        const auto place = pageMap().pictures.find (probe.picture);
        // Fatal, because place is dereferenced next.
        ASSERT_NE (place, pageMap().pictures.end()) << "no picture " << probe.picture << " in the page map";
        const auto& p = place->second;
        const auto shot = juce::ImageFileFormat::loadFrom (
            juce::File (QM_MANUAL_SHOTS_DIR).getChildFile (juce::String (probe.picture) + "@2x.png"));
        ASSERT_TRUE (shot.isValid()) << probe.picture;
        // The lookup inserts a null image for a page not seen yet; isValid() then tells that it
        // still has to be rendered.
        auto& page = pages[p.page];
        if (!page.isValid())
            page = renderPage (p.page, dpi);
        ASSERT_TRUE (page.isValid()) << "page " << p.page;
        // At 100 dpi this is about 100 / 72 = 1.39, taken from the image so that the tool's
        // rounding of the page size is included.
        const float toPixels = page.getWidth() / p.pageWidth; // the page's pixels per point
        // The shots are taken at double size, hence the 2. A shot 1800 wide is 900 editor pixels;
        // placed 450 points wide, it gives 0.5 points per pixel. The same factor serves y, so
        // pictures must keep their proportions on the page.
        const float toPoints = p.width / (shot.getWidth() / 2.0f);
        // With those 0.5 points per pixel, a probe at x 40 in a picture placed at 60 points lies
        // at 60 + 20 = 80 points, which is pixel 111 of the page.
        const auto seen = page.getPixelAt (juce::roundToInt ((p.x + probe.x * toPoints) * toPixels),
                                           juce::roundToInt ((p.y + probe.y * toPoints) * toPixels));
        EXPECT_TRUE (probe.looks (seen)) << probe.picture << " on page " << p.page << " shows " << probe.what
                                         << " as " << seen.toDisplayString (false);
    }
}

// The manual tool against a text that leaves a control out or describes one the panels lack.
TEST (Manual, ToolRefusesATextThatDoesNotDescribeEveryControl)
{
    const auto source = readFile (QM_MANUAL_SOURCE);
    const juce::File folder (QM_MANUAL_PROBE_DIR);
    folder.createDirectory();
    struct Case
    {
        const char* what;
        std::string text;
        const char* expect;
    };
    // Each text is the real source with one edit, and expect is a regular expression, hence the
    // escaped brackets. Renaming bias to biasTrim also leaves bias without a description; the case
    // looks just for the message about the unknown name.
    const Case cases[] = {
        {"the tape's bias selector left out",
         std::regex_replace (source, std::regex ("@control tape bias [^\\n]*\\n"), ""),
         "the manual does not describe tape bias \\(bias\\)"},
        {"one of two reels left out",
         std::regex_replace (source, std::regex ("leftReel,rightReel"), "leftReel"),
         "does not describe tape rightReel"},
        {"a knob the panels lack",
         std::regex_replace (source, std::regex ("@control tape bias "), "@control tape biasTrim "),
         "describes tape biasTrim, which the panels do not have"},
    };
    for (const auto& c : cases)
    {
        // If the source's wording changes, the replacement finds nothing and the text equals the
        // source; this stops there, before the tool is run on an unaltered manual.
        ASSERT_NE (c.text, source) << c.what;
        const auto text = folder.getChildFile ("refused.txt");
        text.replaceWithText (c.text);
        const auto pdf = folder.getChildFile ("refused.pdf");
        // Removes the result of an earlier case or run, so that the check for the file below
        // speaks of this run.
        pdf.deleteFile();
        // Calls runTool and not run(), which would report the exit code expected here as a
        // failure.
        const auto result = qmtest::runTool (
            QM_MANUAL_PYTHON, {QM_MANUAL_TOOL, zq::productDisplayName, zq::productVersion,
                               text.getFullPathName(), QM_MANUAL_SHOTS_DIR, pdf.getFullPathName(),
                               folder.getChildFile ("refused-map.txt").getFullPathName()});
        const auto out = result.output.toStdString();
        EXPECT_NE (result.exitCode, 0) << c.what;
        EXPECT_TRUE (std::regex_search (out, std::regex (c.expect))) << c.what << ":\n" << out;
        EXPECT_FALSE (pdf.exists()) << c.what;
        // A refusal must leave neither the finished file nor refused.pdf.part behind.
        EXPECT_FALSE (pdf.withFileExtension ("pdf.part").exists()) << c.what;
    }
}
} // namespace
