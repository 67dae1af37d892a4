// One widget of each kind from each console and the tape machine in a window, drawn from the
// built boxes by the sprite looks; the screen's pixels are probed where each widget shows
// something of its own.
#include "framework/ui/box/ButtonLaF.h"
#include "framework/ui/box/FaderThumbLaF.h"
#include "framework/ui/box/KnobLaF.h"
#include "framework/ui/box/SpriteComponent.h"
#include "framework/ui/box/SwitchLaF.h"
#include "product/editor/AssetCatalogue.h"
#include "product/editor/EditorAssetCheck.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace
{
using desk::AssetBox;
using zq::box::Box;

// The black fill gives the shot a known ground: a pixel where no sprite painted reads as black, so
// the red, light, amber, green and cream probes fail there.
class Board : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// x and y are pixels of the board; expect judges the colour found there, and what names the spot
// when the answer is no.
struct Probe
{
    const char* what;
    int x, y;
    std::function<bool (juce::Colour)> expect;
};

// Red must be over twice each other channel, so the hue counts and not just the strength: (200,
// 60, 50) passes, (200, 120, 50) fails because 200 is below 2 x 120.
bool red (juce::Colour c)
{
    return c.getRed() > 90 && c.getRed() > 2 * c.getGreen() && c.getRed() > 2 * c.getBlue();
}
// Brightness is the largest channel over 255, so one channel of 179 is enough in whatever hue;
// dark, in turn, needs the three channels at 76 or less.
bool light (juce::Colour c)
{
    return c.getBrightness() > 0.7f;
}
bool dark (juce::Colour c)
{
    return c.getBrightness() < 0.3f;
}
// The gap of 30 between green and blue keeps white out: 255 + 30 is not below 255, while (255,
// 160, 60) gives 90 < 160.
bool amber (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 110 && c.getBlue() + 30 < c.getGreen();
}
// Red may be high as long as green is higher, so a yellowish (200, 230, 90) passes; blue is not
// looked at.
bool green (juce::Colour c)
{
    return c.getGreen() > 180 && c.getRed() < 210 && c.getGreen() > c.getRed();
}
// Blue is bounded on both sides: above 100 shuts out a deep amber, below red shuts out a neutral
// white.
bool cream (juce::Colour c)
{
    return c.getRed() > 190 && c.getGreen() > 170 && c.getBlue() > 100 && c.getBlue() < c.getRed();
}

// Keeps the widgets and their looks alive while the board shows them. A test places widgets
// through the helpers, calls show() and then grabs the window.
class SpriteWidgetsOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zq::box::setBoxDirectory (juce::File (QM_TEST_ASSET_BOX_DIR));
        // A fatal failure here makes gtest skip the test body, so no widget is built when the
        // asset check fails.
        ASSERT_TRUE (EditorAssetCheck::checkAssets());
        board.setBounds (0, 0, 1000, 505);
    }

    void TearDown() override
    {
        board.removeFromDesktop();
        // Each component lets go of its look before looks is cleared; JUCE asserts when a
        // LookAndFeel is deleted while a component still refers to it.
        for (auto& c : components)
            c->setLookAndFeel (nullptr);
        components.clear();
        looks.clear();
    }

    // Puts the component on the given parent, or on the board without one. The parent does not own
    // it: the fixture's vector does, so the reference returned holds until TearDown.
    template <typename C>
    C& add (std::unique_ptr<C> component, juce::Rectangle<int> bounds, juce::LookAndFeel* look = nullptr,
            juce::Component* parent = nullptr)
    {
        auto& c = *component;
        c.setBounds (bounds);
        if (look != nullptr)
            c.setLookAndFeel (look);
        (parent != nullptr ? *parent : board).addAndMakeVisible (c);
        // Moving the pointer leaves the component at its address, so c stays valid, also when the
        // vector grows.
        components.push_back (std::move (component));
        return c;
    }

    // Builds a look from the given arguments and stores it. The cast back to L holds because the
    // last element was made as an L one line earlier.
    template <typename L, typename... Args>
    L& look (Args&&... args)
    {
        looks.push_back (std::make_unique<L> (std::forward<Args> (args)...));
        return static_cast<L&> (*looks.back());
    }

    // value is a share of the knob's travel on a 0 to 1 range: 0.5 turns the pointer to 12
    // o'clock, 0.0 to -135°, which is where the probes look for it.
    juce::Slider& knob (AssetBox box, juce::Rectangle<int> bounds, double value)
    {
        auto& k = add (
            std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
            bounds,
            &look<zq::box::KnobLaF> (desk::getAssetBox (box), Box::PreloadFrames::afterFirstRequest, -1));
        k.setRange (0.0, 1.0);
        k.setValue (value);
        return k;
    }

    juce::Slider& fader (AssetBox box, juce::Rectangle<int> bounds, double value)
    {
        auto& f = add (
            std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox), bounds,
            &look<zq::box::FaderThumbLaF> (desk::getAssetBox (box), zq::box::FaderThumbLaF::Options{}));
        f.setRange (0.0, 1.0);
        f.setValue (value);
        return f;
    }

    // The state is set without a notification and stays as given, since the test clicks nothing;
    // it decides whether the lit or the unlit frame is probed.
    juce::Button& toggle (AssetBox box, int type, juce::Rectangle<int> bounds, bool on)
    {
        auto& b = add (std::make_unique<juce::TextButton>(), bounds,
                       &look<zq::box::SwitchLaF> (desk::getAssetBox (box), type, -1));
        b.setClickingTogglesState (true);
        b.setToggleState (on, juce::dontSendNotification);
        return b;
    }

    // bounds count from the parent's top left, so a needle laid over its face starts at 0, 0 and
    // not at the face's place on the board.
    zq::box::SpriteComponent& sprite (AssetBox box, juce::Rectangle<int> bounds, int frame,
                                      juce::Component* parent = nullptr)
    {
        auto& s = add (std::make_unique<zq::box::SpriteComponent> (desk::getAssetBox (box),
                                                                   Box::PreloadFrames::afterFirstRequest),
                       bounds, nullptr, parent);
        s.setFrame (frame);
        return s;
    }

    void show()
    {
        board.addToDesktop (0);
        board.setVisible (true);
        // Painting is done from the message loop, so the loop has to run between showing the
        // window and grabbing it.
        qmtest::runMessageLoopFor (400);
    }

    Board board;
    // Declared before components, so that members are destroyed in the right order too: the
    // components first, then the looks they draw with.
    std::vector<std::unique_ptr<juce::LookAndFeel>> looks;
    std::vector<std::unique_ptr<juce::Component>> components;
};

TEST_F (SpriteWidgetsOnScreen, EachKindOfEachConsoleDrawsItsOwnFrames)
{
    // One column per console: knob, meter face with its needle, VU key, model button, fader.
    struct Console
    {
        AssetBox knob, face, needle, vu, model, fader;
        int knobW, knobH, faceW, faceH, x;
    };
    // Columns start 200 apart and nothing overlaps: a fader runs from x + 150 to x + 189, and the
    // widest face ends at x + 140. Going down, knobs end by 76, faces span 90 to 166 at most, VU
    // keys 180 to 208 and model buttons 220 to 249.
    const Console consoles[] = {
        {AssetBox::s4000Knob, AssetBox::s4000MeterInputBg, AssetBox::s4000MeterNeedle,
         AssetBox::s4000MeterInputVu, AssetBox::s4000Model, AssetBox::s4000Fader, 75, 76, 140, 76, 0},
        {AssetBox::n80Knob, AssetBox::n80MeterInputBg, AssetBox::n80MeterNeedle, AssetBox::n80MeterInputVuSw,
         AssetBox::n80Model, AssetBox::n80Fader, 75, 76, 133, 64, 200},
        {AssetBox::t88Knob, AssetBox::t88MeterInputBg, AssetBox::t88MeterNeedle, AssetBox::t88MeterInputVu,
         AssetBox::t88Model, AssetBox::t88Fader, 61, 57, 140, 76, 400},
    };
    for (const auto& c : consoles)
    {
        knob (c.knob, {c.x, 0, c.knobW, c.knobH}, 0.5);
        auto& face = sprite (c.face, {c.x, 90, c.faceW, c.faceH}, 1);
        // A child of the face, so it is painted over it.
        sprite (c.needle, {0, 0, c.faceW, c.faceH}, 191, &face);
        toggle (c.vu, 0, {c.x, 180, 68, 28}, true);
        add (std::make_unique<juce::TextButton>(), {c.x, 220, 89, 29},
             &look<zq::box::ButtonLaF> (desk::getAssetBox (c.model), -1));
        fader (c.fader, {c.x + 150, 0, 39, 241}, 1.0);
    }
    // The tape machine and the common switches.
    knob (AssetBox::tapeRecLevel, {600, 0, 80, 80}, 0.0);
    knob (AssetBox::tapeTapeSpeed, {690, 0, 71, 71}, 1.0);
    sprite (AssetBox::tapeWheelsLeft, {600, 300, 304, 199}, 0);
    toggle (AssetBox::tapePowerSw, 2, {600, 100, 32, 44}, true);
    sprite (AssetBox::tapePowerLed, {640, 100, 26, 26}, 1);
    sprite (AssetBox::n80MeterInputVuLed, {680, 100, 30, 26}, 1);
    sprite (AssetBox::n80MeterInputPpmLed, {720, 100, 30, 26}, 0);
    toggle (AssetBox::micPre, 0, {600, 160, 89, 29}, true);
    toggle (AssetBox::tapeMeterSourceIn, 0, {700, 160, 65, 22}, true);
    toggle (AssetBox::tapeMeterSourceOut, 0, {700, 200, 65, 22}, false);
    show();

    const auto shot = qmtest::grabWindow (board);
    ASSERT_TRUE (shot.isValid()) << "no screenshot";
    // The S4000 needle at frame 191 (0 dB) leans 13.9° right of the pivot (69, 92 below the face's top).
    const auto needleAt = [] (float r)
    {
        // The angle is 0.2419 radians, and 90 is the face's top on the board. For r = 40 this
        // gives x = 69 + 9.6, rounded to 79, and y = 182 - 38.8, rounded to 143.
        return juce::Point<int> (juce::roundToInt (69 + r * std::sin (0.2419f)),
                                 juce::roundToInt (90 + 92 - r * std::cos (0.2419f)));
    };
    // Positions are written as the widget's origin plus offsets within it: 200 + 37 + 8 is the n80
    // column, half the knob's width of 75, then 8 to the right. Moving a widget above means moving
    // its probes here.
    const Probe probes[] = {
        {"s4000 knob cap", 37 + 10, 38 + 8, red},
        {"s4000 knob pointer at 12 o'clock", 37, 38 - 12, light},
        {"n80 knob bakelite", 200 + 37 + 8, 38 + 8, dark},
        {"n80 knob pointer at 12 o'clock", 200 + 37, 38 - 10, light},
        {"t88 knob insert", 400 + 30 + 5, 28 + 5, light},
        {"s4000 face lit", 20, 90 + 20, cream},
        {"n80 face lit", 220, 90 + 20, amber},
        {"t88 face lit", 420, 90 + 20, light},
        {"s4000 VU lamp lit", 34, 180 + 7, green},
        {"t88 VU key lit", 400 + 20, 180 + 12, cream},
        {"t88 model face", 400 + 25, 220 + 17, red},
        {"s4000 fader index at the top", 150 + 19, 24, light},
        {"s4000 fader track below the thumb", 150 + 19, 200, dark},
        {"tape rec knob pointer at -135°", 600 + 40 - 11, 40 + 11, dark},
        {"tape power lamp lit", 640 + 13 + 4, 100 + 13 + 2, red},
        {"n80 VU lamp lit", 680 + 15 + 4, 100 + 13 + 2, amber},
        {"n80 PPM lamp unlit", 720 + 15 + 4, 100 + 13 + 2, dark},
        {"tape power lever up", 600 + 16, 100 + 22 - 15,
         [] (juce::Colour c) { return c.getBrightness() > 0.5f; }},
        {"tape power lever not down", 600 + 16, 100 + 22 + 15, dark},
        {"mic pre lens lit", 600 + 13, 160 + 14, amber},
        {"tape source in lit", 700 + 10, 160 + 11, amber},
        {"tape source out unlit", 700 + 10, 200 + 11, dark},
        {"reel flange", 600 + 152, 300 + 99 - 90, light},
        {"reel hub", 600 + 152, 300 + 99 + 20, dark},
    };
    for (const auto& p : probes)
        EXPECT_TRUE (p.expect (shot.getPixelAt (p.x, p.y)))
            << p.what << ": " << shot.getPixelAt (p.x, p.y).toDisplayString (false);

    // The needle: one of the pixels across its line is dark against the lit face.
    for (const float r : {40.0f, 55.0f})
    {
        const auto centre = needleAt (r);
        float darkest = 1.0f;
        // Five pixels are tried, from 2 left to 2 right of the computed point, so rounding or a
        // soft edge of the thin needle does not decide the result.
        for (int dx = -2; dx <= 2; ++dx)
            darkest = juce::jmin (darkest, shot.getPixelAt (centre.x + dx, centre.y).getBrightness());
        EXPECT_LT (darkest, 0.35f) << "needle at radius " << r;
    }
}
} // namespace
