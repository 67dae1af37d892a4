/*
 * Turns the editor's panel layout into a list of image entries, without painting anything itself.
 * describeBoxes walks the asset boxes by number, finds the first widget that uses each one, and
 * lets that widget's look and the box's folder name choose the frames. Each frame stores a drawing
 * or mask function to be run later, so those functions capture their values by copy and outlive
 * the loops that made them. Folder names pick the console, label and design, so renaming a folder
 * can change the art.
 */
#include "tools/art/Boxes.h"

#include <cmath>

namespace art
{
namespace
{
using desk::AssetBox;
using desk::Look;

struct Use
{
    // Stays null when no panel shows the box; describeBoxes then leaves that box out of its
    // result.
    const desk::PanelWidget* widget = nullptr;
    const desk::PanelWidget* needle = nullptr; // the needle sitting in a meter face
};

// The first widget drawn from a box, which gives the box's frame size.
Use findUse (AssetBox box)
{
    Use use;
    for (auto panel :
         {desk::Panel::n80, desk::Panel::s4000, desk::Panel::t88, desk::Panel::common, desk::Panel::tape})
        for (const auto& w : desk::getPanelWidgets (panel))
            if (w.box == box && use.widget == nullptr)
            {
                // Later matches are ignored, so the order of the panels above decides which widget
                // gives the size when several share a box.
                use.widget = &w;
                // A needle belongs to the face whose name it gives as parent, within the same
                // panel. If several match, the last one wins.
                for (const auto& n : desk::getPanelWidgets (panel))
                    if (n.look == Look::needle && n.parent != nullptr && juce::String (n.parent) == w.name)
                        use.needle = &n;
            }
    return use;
}

// Reads the console from the start of the folder path: "n80/source/in" gives n80, while "tape/wow"
// and "mic_pre" give no value. The slash is part of the test, so a longer name with the same first
// letters does not match.
std::optional<Console> consoleOf (const juce::String& folder)
{
    if (folder.startsWith ("n80/"))
        return Console::n80;
    if (folder.startsWith ("s4000/"))
        return Console::s4000;
    if (folder.startsWith ("t88/"))
        return Console::t88;
    return std::nullopt;
}

// A folder without a console prefix counts as tape. A new console has to be added both to
// consoleOf and to this chain, whose last branch takes whatever is left as t88.
MeterDesign meterOf (const juce::String& folder)
{
    if (auto c = consoleOf (folder))
        return *c == Console::n80     ? MeterDesign::n80
               : *c == Console::s4000 ? MeterDesign::s4000
                                      : MeterDesign::t88;
    return MeterDesign::tape;
}

FrameSpec frame (const juce::String& name, int scale, int w, int h, std::function<void (Canvas&)> draw)
{
    FrameSpec f;
    f.name = name;
    f.scale = scale;
    f.width = w;
    f.height = h;
    f.draw = std::move (draw);
    return f;
}

// A mask of fully opaque and fully clear pixels only.
juce::Image binaryMask (int w, int h, int scale, std::function<bool (float x, float y)> inside)
{
    // The image starts clear, so only pixels inside the shape are written. Each pixel is tested at
    // its centre, in points: at scale 2, pixels 0 and 1 test 0.25 and 0.75.
    juce::Image image (juce::Image::ARGB, w * scale, h * scale, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (inside ((static_cast<float> (x) + 0.5f) / static_cast<float> (scale),
                        (static_cast<float> (y) + 0.5f) / static_cast<float> (scale)))
                image.setPixelAt (x, y, juce::Colours::black);
    return image;
}

FrameSpec maskFrame (int scale, int w, int h, std::function<bool (float, float)> inside)
{
    FrameSpec f;
    f.name = "_hit_test";
    f.scale = scale;
    f.width = w;
    f.height = h;
    f.mask = [w, h, inside] (int s) { return binaryMask (w, h, s, inside); };
    return f;
}

// The tests run in order, so "/source/in" gives INPUT even if the folder also contains "ppm". The
// results are string literals, so the stored drawing functions can keep the bare pointer.
const char* keyLabel (const juce::String& folder)
{
    if (folder.contains ("/source/in"))
        return "INPUT";
    if (folder.contains ("/source/out"))
        return "OUTPUT";
    return folder.contains ("ppm") ? "PPM" : "VU";
}

void addKnobFrames (BoxSpec& box, const juce::String& folder, int w, int h)
{
    // These defaults suit a large tape knob, and the branches below replace only what differs. The
    // sweep starts at -135 degrees in steps of 2.7: frame 50 gives 0 and frame 100 gives 135. A
    // different number of frames needs a different step to end at the same angle.
    KnobStyle style = KnobStyle::tapeBig;
    int count = desk::continuousKnobFrames;
    std::function<float (int)> angle = [] (int k) { return -135.0f + 2.7f * static_cast<float> (k); };
    if (auto c = consoleOf (folder))
        style = *c == Console::n80     ? KnobStyle::n80
                : *c == Console::s4000 ? KnobStyle::s4000
                                       : KnobStyle::t88;
    else if (folder == "tape/wow")
        style = KnobStyle::tapeSmall;
    else if (folder == "tape/tape_speed" || folder == "tape/bias")
    {
        style = KnobStyle::selector;
        count = folder == "tape/bias" ? desk::biasFrames : desk::tapeSpeedFrames;
        // Two positions sit at -45 and 45 degrees. Other counts start at -45 and step by 45, so
        // three positions give -45, 0 and 45.
        angle = [count] (int k)
        { return count == 2 ? (k == 0 ? -45.0f : 45.0f) : -45.0f + 45.0f * static_cast<float> (k); };
    }
    // The angle is worked out while the list is built, so each stored function holds a plain
    // number.
    for (int k = 0; k < count; ++k)
        box.frames.push_back (frame (juce::String (k), 2, w, h,
                                     [style, theta = angle (k)] (Canvas& c) { drawKnob (c, style, theta); }));
}

void addKeyFrames (BoxSpec& box, const juce::String& folder, int w, int h)
{
    for (const bool on : {false, true})
        for (const bool over : {false, true})
        {
            const juce::String name = juce::String (on ? "on" : "off") + (over ? "_over" : "");
            std::function<void (Canvas&)> draw;
            // These folders have no console prefix, so without this earlier test they would fall
            // through to the tape key. Only "on" asks for red.
            if (folder == "mic_pre" || folder == "tolerances" || folder == "on")
            {
                const char* label = folder == "mic_pre"      ? "MIC PRE"
                                    : folder == "tolerances" ? "TOLERANCE"
                                                             : "POWER";
                draw = [label, on, over, red = folder == "on"] (Canvas& c)
                { drawCommonKey (c, label, on, red, over); };
            }
            else if (auto console = consoleOf (folder))
                draw = [console = *console, label = keyLabel (folder), on, over] (Canvas& c)
                { drawConsoleKey (c, console, label, on, over); };
            else
                draw = [label = keyLabel (folder), on, over] (Canvas& c)
                { drawTapeKey (c, label, on, over); };
            box.frames.push_back (frame (name, 2, w, h, draw));
        }
}
} // namespace

std::vector<BoxSpec> describeBoxes (const juce::MemoryBlock& scribbleTypeface)
{
    std::vector<BoxSpec> boxes;
    for (int i = 0; i < desk::numAssetBoxes; ++i)
    {
        const auto id = static_cast<AssetBox> (i);
        const juce::String folder = desk::getAssetBoxFolder (id);
        BoxSpec box{id, {}, {}, std::nullopt};
        if (id == AssetBox::scribble)
        {
            // One height for the three parts; the middle is stretched along the note's text.
            constexpr int tapeHeight = 32;
            box.frames.push_back (
                frame ("tape_start", 2, 14, tapeHeight, [] (Canvas& c) { drawScribbleTape (c, 0); }));
            box.frames.push_back (
                frame ("tape_mid", 2, 4, tapeHeight, [] (Canvas& c) { drawScribbleTape (c, 1); }));
            box.frames.push_back (
                frame ("tape_end", 2, 14, tapeHeight, [] (Canvas& c) { drawScribbleTape (c, 2); }));
            box.otherEntries.push_back ({"Marker Felt Thin.typeface", scribbleTypeface});
        }
        else if (id == AssetBox::bg)
        {
            for (auto console : {Console::n80, Console::s4000, Console::t88})
            {
                const auto bg = desk::getPanelBackground (console == Console::n80     ? desk::Panel::n80
                                                          : console == Console::s4000 ? desk::Panel::s4000
                                                                                      : desk::Panel::t88);
                box.frames.push_back (frame (bg.frameName, 2, bg.bounds.width, bg.bounds.height,
                                             [console] (Canvas& c) { drawConsoleBackground (c, console); }));
            }
            const auto tape = desk::getPanelBackground (desk::Panel::tape);
            box.frames.push_back (frame (tape.frameName, 2, tape.bounds.width, tape.bounds.height,
                                         [] (Canvas& c) { drawTapeBackground (c); }));
        }
        else
        {
            const auto use = findUse (id);
            // A box that no panel uses gets no entry and later boxes move up, so look a box up by
            // its id, not by its position in the result.
            if (use.widget == nullptr)
                continue;
            // The two tape level knobs are drawn alike: one file serves both entries, hashed once.
            if (id == AssetBox::tapePlaybackLevel)
                box.fileOf = AssetBox::tapeRecLevel;
            // A box with fileOf set still gets its own frames below, sized by its own widget.
            const int w = use.widget->bounds.width, h = use.widget->bounds.height;
            switch (use.widget->look)
            {
                case Look::knob:
                    addKnobFrames (box, folder, w, h);
                    break;
                case Look::fader:
                {
                    // Folders without a console prefix fall back to the s4000 thumb. The frame
                    // takes the thumb's size, so the widget's w and h play no part here.
                    const auto console = consoleOf (folder).value_or (Console::s4000);
                    box.frames.push_back (frame ("vthumb", 2, desk::faderThumbWidth, desk::faderThumbHeight,
                                                 [console] (Canvas& c) { drawFaderThumb (c, console); }));
                    box.frames.push_back (maskFrame (2, desk::faderThumbWidth, desk::faderThumbHeight,
                                                     [] (float, float) { return true; }));
                    break;
                }
                case Look::switchOnOff:
                case Look::radio:
                    addKeyFrames (box, folder, w, h);
                    break;
                case Look::switchUpDown:
                    for (const bool up : {false, true})
                        for (const bool over : {false, true})
                            box.frames.push_back (
                                frame (juce::String (up ? "up" : "down") + (over ? "_over" : ""), 2, w, h,
                                       [power = folder == "tape/power/sw", up, over] (Canvas& c)
                                       { drawToggle (c, power, up, over); }));
                    break;
                case Look::valueMenu:
                {
                    const auto console = consoleOf (folder).value_or (Console::s4000);
                    const std::pair<const char*, ButtonState> states[] = {
                        {"normal", ButtonState::normal},
                        {"over", ButtonState::over},
                        {"pressed", ButtonState::pressed},
                        {"disabled", ButtonState::disabled}};
                    // Before C++20 a lambda cannot capture a structured binding directly, hence
                    // the copy written as "state = state" below.
                    for (const auto& [name, state] : states)
                        box.frames.push_back (frame (name, 2, w, h,
                                                     [console, state = state] (Canvas& c)
                                                     { drawModelButton (c, console, state); }));
                    break;
                }
                case Look::sprite:
                case Look::invertedSprite:
                    // Frame "0" is unlit and "1" is lit for both looks; the inverted one gets no
                    // different pictures here.
                    for (const bool lit : {false, true})
                    {
                        std::function<void (Canvas&)> draw;
                        if (folder.endsWith ("/bg"))
                        {
                            const auto design = meterOf (folder);
                            const int offset = use.needle != nullptr ? use.needle->bounds.x : 0;
                            const char* label = design == MeterDesign::tape   ? "TAPE"
                                                : folder.contains ("/input/") ? "INPUT"
                                                                              : "OUTPUT";
                            draw = [design, offset, label, lit] (Canvas& c)
                            { drawMeterFace (c, design, offset, label, lit); };
                        }
                        else
                            draw = [red = folder == "tape/power/led", lit] (Canvas& c)
                            { drawLamp (c, red, lit); };
                        box.frames.push_back (frame (lit ? "1" : "0", 2, w, h, draw));
                    }
                    break;
                case Look::needle:
                {
                    const auto design = meterOf (folder);
                    // The loop includes 256, which makes 257 frames. Frames 0 to 35 point forward
                    // to index 36. That index equals the frame's number only because needle frames
                    // are the first entries of the box, so nothing may be pushed ahead of them.
                    for (int k = 0; k <= 256; ++k)
                    {
                        auto f = frame (juce::String (k), 1, w, h,
                                        [design, k] (Canvas& c) { drawNeedle (c, design, k); });
                        if (k < 36)
                            f.sameAs = 36; // the rest position: below it the needle stays put
                        box.frames.push_back (f);
                    }
                    break;
                }
                case Look::reel:
                {
                    constexpr int frames = 36;
                    const bool left = folder.endsWith ("left");
                    for (int k = 0; k < frames; ++k)
                        box.frames.push_back (frame (juce::String (k), 1, w, h,
                                                     [left, k] (Canvas& c)
                                                     { drawReel (c, left, k, frames); }));
                    const float cx = static_cast<float> (w) / 2.0f;
                    // The hit area is a disc of radius 95, centred at half the width but at a
                    // fixed y of 99.5, so a change of height does not move it. The point straight
                    // above at y = 4.5 is exactly 95 away and still counts.
                    box.frames.push_back (maskFrame (1, w, h,
                                                     [cx] (float x, float y)
                                                     { return std::hypot (x - cx, y - 99.5f) <= 95.0f; }));
                    break;
                }
            }
        }
        boxes.push_back (std::move (box));
    }
    return boxes;
}
} // namespace art
