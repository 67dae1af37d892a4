/*
 * Checks the looks and the sprite component that draw from a box file of PNG frames. The drawing
 * tests write small images into a temporary box, open it as a Box, hand that to the class under
 * test and read pixels back from a painted canvas. Tagged images let one pixel tell which frame
 * was drawn, and its alpha tells how strongly. The changed-area tests use real pixel differences
 * instead, to show that a frame change repaints all it must and little more.
 */
#include "framework/ui/box/ButtonLaF.h"
#include "framework/ui/box/FaderThumbLaF.h"
#include "framework/ui/box/KnobLaF.h"
#include "framework/ui/box/SpriteComponent.h"
#include "framework/ui/box/SwitchLaF.h"
#include "tests/framework/ui/box/BoxFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <vector>

using zq::box::Box;

namespace
{
// The canvas starts transparent, so a pixel that nothing painted has alpha 0. Children are painted
// too, and passing true leaves the component's own alpha out of the result.
juce::Image paintComponent (juce::Component& component)
{
    juce::Image canvas (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (canvas);
    component.paintEntireComponent (g, true);
    return canvas;
}

// Owns the folder for the box files. Tests declare it before the Box, so the Box is destroyed
// first. Random file names let one folder hold several boxes without overwriting.
class BoxFolder
{
public:
    juce::File make (const qmtest::BoxEntries& entries)
    {
        const auto file = folder.file (juce::Uuid().toString() + ".box");
        qmtest::writeBox (file, entries);
        return file;
    }

private:
    qmtest::TemporaryFolder folder;
};

// Frame i is stored at twice the size in pixels and tagged i, so numberedFrames (101, 10) gives 20
// x 20 pixel images and a tag read back is the frame number.
qmtest::BoxEntries numberedFrames (int count, int size)
{
    qmtest::BoxEntries entries;
    for (int i = 0; i < count; ++i)
        entries.push_back ({juce::String (i) + "@2x.png", qmtest::taggedPng (size * 2, size * 2, i)});
    return entries;
}

TEST (KnobLaF, FrameIndexRoundsThePosition)
{
    struct Case
    {
        int frames;
        float position;
        int index;
    };
    // The position is scaled by frames - 1 and rounded to the nearest index. With 101 frames 0.004
    // gives 0.4, so 0, and 0.006 gives 0.6, so 1; with 3 frames 0.26 gives 0.52, so 1. A single
    // frame always gives 0.
    const Case cases[] = {{101, 0.5f, 50}, {101, 0.004f, 0}, {101, 0.006f, 1}, {101, 1.0f, 100},
                          {1, 0.7f, 0},    {3, 0.24f, 0},    {3, 0.26f, 1},    {2, 0.75f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ (zq::box::KnobLaF::frameIndexFor (c.frames, c.position), c.index)
            << c.frames << " " << c.position;
}

TEST (KnobLaF, DrawsTheFrameOfThePositionAndDimsWhenDisabled)
{
    BoxFolder folder;
    Box box (folder.make (numberedFrames (101, 10)));
    zq::box::KnobLaF look (box, Box::PreloadFrames::afterFirstRequest, -1);
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setBounds (0, 0, 10, 10);
    knob.setValue (0.37);
    auto image = paintComponent (knob);
    EXPECT_EQ (qmtest::tagAt (image, 5, 5), 37);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 255);

    // The box has no disabled frame, so the same frame is drawn at half opacity, 128 of 255. The
    // tolerance of 2 allows for rounding in the blend.
    knob.setEnabled (false);
    image = paintComponent (knob);
    EXPECT_NEAR (image.getPixelAt (5, 5).getAlpha(), 128, 2);
    // The alpha of this colour replaces the default half: 0.25 x 255 is about 64. It is set after
    // the look was made and painted with, so it must be read at each paint.
    knob.setColour (zq::box::disabledOpacityColourId, juce::Colours::black.withAlpha (0.25f));
    image = paintComponent (knob);
    EXPECT_NEAR (image.getPixelAt (5, 5).getAlpha(), 64, 2);
    knob.setLookAndFeel (nullptr);
}

// A 39 x 48 thumb whose grabbable part is the rectangle `grab`.
qmtest::BoxEntries faderBox (const char* thumbName, juce::Rectangle<int> grab)
{
    juce::Image mask (juce::Image::ARGB, 78, 96, true);
    mask.clear (grab * 2, juce::Colours::black);
    juce::MemoryBlock maskBytes;
    {
        // The inner block ends the stream's life before maskBytes is used: a MemoryOutputStream
        // may grow its block beyond what was written and trims it to the true length when
        // destroyed.
        juce::MemoryOutputStream out (maskBytes, false);
        juce::PNGImageFormat().writeImageToStream (mask, out);
    }
    qmtest::BoxEntries entries{{juce::String (thumbName) + "@2x.png", qmtest::taggedPng (78, 96, 9)}};
    if (!grab.isEmpty())
        entries.push_back ({"_hit_test@2x.png", maskBytes});
    return entries;
}

TEST (FaderThumbLaF, GeometryComesFromTheHitTestMask)
{
    BoxFolder folder;
    struct Case
    {
        const char* thumb;
        juce::Rectangle<int> grab;
        zq::box::FaderThumbLaF::Options options;
        int offset;
        juce::BorderSize<int> insets;
    };
    // Insets are what the mask leaves free at the top, left, bottom and right. For {5, 20, 29, 9}
    // in a 39 x 48 thumb they are 20, 5, 48 - 29 = 19 and 39 - 34 = 5. The offset is the middle of
    // the grabbable part along the travel: 20 + 9 / 2 gives 24 for vthumb, 4 + 10 / 2 gives 9 for
    // hthumb. A plain thumb names no direction and gets 0. In the last case the options set the
    // offset to 30 and take 1, 2, 3 and 4 off the insets.
    const Case cases[] = {
        {"vthumb", {0, 0, 39, 48}, {}, 24, {0, 0, 0, 0}},
        {"vthumb", {5, 20, 29, 9}, {}, 24, {20, 5, 19, 5}},
        {"hthumb", {4, 0, 10, 48}, {}, 9, {0, 4, 0, 25}},
        {"thumb", {5, 20, 29, 9}, {}, 0, {20, 5, 19, 5}},
        {"thumb", {}, {}, 0, {0, 0, 0, 0}},
        {"vthumb", {5, 20, 29, 9}, {-1, 30, juce::BorderSize<int> (1, 2, 3, 4)}, 30, {19, 3, 16, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.thumb);
        Box box (folder.make (faderBox (c.thumb, c.grab)));
        zq::box::FaderThumbLaF look (box, c.options);
        EXPECT_EQ (look.getThumb().getWidth(), 39);
        EXPECT_EQ (look.getThumbOffset(), c.offset);
        EXPECT_EQ (look.getTrackInsets(), c.insets);
    }
}

TEST (FaderThumbLaF, ThumbTravelsWithTheGrabPointAndHitsOnlyItsColumn)
{
    BoxFolder folder;
    Box box (folder.make (faderBox ("vthumb", {5, 20, 29, 8})));
    zq::box::FaderThumbLaF look (box, {});
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setLookAndFeel (&look);
    fader.setRange (0.0, 1.0);
    fader.setBounds (0, 0, 39, 241);

    const auto layout = look.getSliderLayout (fader);
    // The track runs from 24 to 217, where the grab point stands at the two ends. It is shorter
    // than the fader by the thumb's height, or the thumb would leave the component at both ends.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 24, 39, 241 - 48));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());

    for (const double value : {1.0, 0.0})
    {
        fader.setValue (value);
        const auto image = paintComponent (fader);
        const int top = value > 0.5 ? 0 : 241 - 48; // the thumb's top runs from 0 to height - thumb
        EXPECT_EQ (qmtest::tagAt (image, 20, top), 9) << value;
        EXPECT_EQ (qmtest::tagAt (image, 20, top + 47), 9) << value;
        EXPECT_EQ (qmtest::tagAt (image, 20, value > 0.5 ? 48 : top - 1), -1) << value;
    }

    // Insets: top 20, left 5, bottom 20, right 5.
    const struct
    {
        int x, y;
        bool hit;
    } points[] = {{5, 20, true},    {33, 220, true}, {4, 100, false},
                  {34, 100, false}, {20, 19, false}, {20, 221, false}};
    // The hit area is the grabbable part stretched along the travel: x from 5 to 33 and y from 20
    // to 220. The points lie in its corners or one pixel outside, so an error of one shows.
    for (const auto& p : points)
        EXPECT_EQ (look.hitTest (fader, p.x, p.y), p.hit) << p.x << ", " << p.y;
    // A fader lower than its grabbable part still answers over that part.
    fader.setSize (39, 30);
    // Insets of 20 at both ends leave nothing of a height of 30, so the stretched area alone would
    // refuse every point. Row 27 is the last grabbable one.
    EXPECT_TRUE (look.hitTest (fader, 10, 27));
    fader.setLookAndFeel (nullptr);
}

// One row of the switch and button tables: the frames in the box, the state asked for and what
// must be seen. expectedTag is an index into frames, and expectedAlpha is compared within 2.
struct StateCase
{
    const char* name;
    std::vector<const char*> frames; // each tagged by its place in this list
    bool toggled, highlighted, down, enabled;
    int expectedTag; // -1: nothing drawn
    int expectedAlpha;
};

// Draws one state case with a look made on a box of the case's frames (each tagged by its place).
template <typename Look, typename... LookArgs>
void expectStateCase (const StateCase& c, LookArgs... lookArgs)
{
    SCOPED_TRACE (c.name);
    BoxFolder folder;
    qmtest::BoxEntries entries;
    for (size_t i = 0; i < c.frames.size(); ++i)
        entries.push_back (
            {juce::String (c.frames[i]) + "@2x.png", qmtest::taggedPng (20, 20, static_cast<int> (i))});
    Box box (folder.make (entries));
    Look look (box, lookArgs...);
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setSize (10, 10);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.setEnabled (c.enabled);
    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (canvas);
        // Called directly instead of painting the button: over and down are arguments here, so no
        // mouse is needed, while the toggled and enabled states come from the button set up above.
        look.drawButtonBackground (g, button, {}, c.highlighted, c.down);
    }
    EXPECT_EQ (qmtest::tagAt (canvas, 5, 5), c.expectedTag);
    EXPECT_NEAR (canvas.getPixelAt (5, 5).getAlpha(), c.expectedAlpha, 2);
    button.setLookAndFeel (nullptr);
}

TEST (SwitchLaF, StateImagesFallBackInOrder)
{
    // A state's own frame wins, then the next best: pressed falls back to over, and over to
    // normal. With on, on_over and on-over present the result is tag 1, since the underscore is
    // tried before the dash. A normal frame standing in for a disabled one is dimmed to 128, but a
    // real disabled frame stays at 255. A missing state borrows nothing from the other one: a box
    // with only off shows nothing while toggled on.
    const StateCase cases[] = {
        {"on normal", {"on", "off"}, true, false, false, true, 0, 255},
        {"off normal", {"on", "off"}, false, false, false, true, 1, 255},
        {"over underscore first", {"on", "on_over", "on-over"}, true, true, false, true, 1, 255},
        {"over dash", {"on", "on-over"}, true, true, false, true, 1, 255},
        {"over falls to normal", {"on"}, true, true, false, true, 0, 255},
        {"pressed dash", {"on", "on_over", "on-pressed"}, true, false, true, true, 2, 255},
        {"pressed mid", {"on", "on_over", "mid"}, true, false, true, true, 2, 255},
        {"pressed falls to over", {"on", "on_over"}, true, false, true, true, 1, 255},
        {"disabled frame at full opacity", {"on", "on_disabled"}, true, false, false, false, 1, 255},
        {"shared disabled frame", {"on", "disabled"}, true, false, false, false, 1, 255},
        {"disabled dims normal", {"on"}, true, false, false, false, 0, 128},
        {"missing state draws nothing", {"off"}, true, false, false, true, -1, 0},
    };
    for (const auto& c : cases)
        expectStateCase<zq::box::SwitchLaF> (c, 0, -1);
}

TEST (SwitchLaF, TypesNameTheirStates)
{
    // The first name is for toggled on, the second for toggled off. A type without names, such as
    // 8 or -1, gives two empty strings.
    const std::pair<int, std::array<juce::String, 2>> cases[] = {{0, {"on", "off"}},  {1, {"off", "on"}},
                                                                 {2, {"up", "down"}}, {7, {"out", "in"}},
                                                                 {8, {"", ""}},       {-1, {"", ""}}};
    for (const auto& [type, names] : cases)
        EXPECT_EQ (zq::box::SwitchLaF::getStateNames (type), names) << type;

    // Type 1 shows "off" while toggled on.
    BoxFolder folder;
    Box box (folder.make (
        {{"on@2x.png", qmtest::taggedPng (4, 4, 1)}, {"off@2x.png", qmtest::taggedPng (4, 4, 2)}}));
    zq::box::SwitchLaF look (box, 1, -1);
    EXPECT_EQ (qmtest::tagAt (look.getImages (true).normal.getImage(), 0, 0), 2);
}

TEST (ButtonLaF, StateImagesFallBackInOrder)
{
    const StateCase cases[] = {
        {"normal", {"normal", "over", "pressed"}, false, false, false, true, 0, 255},
        {"released stands for normal", {"released"}, false, false, false, true, 0, 255},
        {"over", {"normal", "over"}, false, true, false, true, 1, 255},
        {"pressed falls to over", {"normal", "over"}, false, false, true, true, 1, 255},
        {"pressed falls to normal", {"normal"}, false, false, true, true, 0, 255},
        {"disabled frame", {"normal", "disabled"}, false, false, false, false, 1, 255},
        {"disabled dims normal", {"normal"}, false, false, false, false, 0, 128},
    };
    for (const auto& c : cases)
        expectStateCase<zq::box::ButtonLaF> (c, -1);
}

TEST (SpriteComponent, SetFrameIgnoresFramesOutOfRange)
{
    BoxFolder folder;
    Box box (folder.make (numberedFrames (4, 6)));
    zq::box::SpriteComponent sprite (box, Box::PreloadFrames::afterFirstRequest);
    sprite.setSize (6, 6);
    EXPECT_EQ (sprite.getNumFrames(), 4);
    // Valid frames are 0 to 3. From 2, the values -1, 4 and 100 must leave 2 in place and not be
    // clamped to 0 or 3.
    sprite.setFrame (2);
    for (const int frame : {-1, 4, 100, 2})
    {
        sprite.setFrame (frame);
        EXPECT_EQ (sprite.getCurrentFrame(), 2) << frame;
    }
    EXPECT_EQ (qmtest::tagAt (paintComponent (sprite), 3, 3), 2);
    sprite.setFrame (3);
    EXPECT_EQ (qmtest::tagAt (paintComponent (sprite), 3, 3), 3);

    Box empty{juce::File()};
    zq::box::SpriteComponent none (empty);
    none.setSize (6, 6);
    EXPECT_EQ (none.getNumFrames(), 0);
    none.setFrame (0);
    EXPECT_EQ (qmtest::tagAt (paintComponent (none), 3, 3), -1);
    EXPECT_TRUE (none.hitTest (1, 1)); // no hit-test image: the whole sprite answers
}

TEST (SpriteComponent, HitTestFollowsTheOpaquePixelsAndGivesTheSize)
{
    juce::Image mask (juce::Image::ARGB, 40, 20, true);
    mask.clear ({0, 0, 20, 20}, juce::Colours::black);
    // The mask at 2x has three bands: points 0 to 9 are opaque, 10 to 14 almost opaque, and 15 to
    // 19 transparent. The middle band shows that only full opacity counts as a hit.
    mask.clear ({20, 0, 10, 20}, juce::Colours::black.withAlpha (0.99f));
    juce::MemoryBlock maskBytes;
    {
        juce::MemoryOutputStream out (maskBytes, false);
        juce::PNGImageFormat().writeImageToStream (mask, out);
    }
    BoxFolder folder;
    Box box (folder.make ({{"0@2x.png", qmtest::taggedPng (40, 20, 1)}, {"_hit_test@2x.png", maskBytes}}));
    zq::box::SpriteComponent sprite (box);
    EXPECT_EQ (sprite.getWidth(), 20);
    EXPECT_EQ (sprite.getHeight(), 10);
    EXPECT_TRUE (sprite.hitTest (2, 5));
    EXPECT_TRUE (sprite.hitTest (9, 9));
    EXPECT_FALSE (sprite.hitTest (11, 5)); // not fully opaque
    EXPECT_FALSE (sprite.hitTest (17, 5));

    zq::box::KnobLaF look (box, std::nullopt, -1);
    juce::Slider slider;
    EXPECT_TRUE (look.hitTest (slider, 2, 5));
    EXPECT_FALSE (look.hitTest (slider, 17, 5));
}
} // namespace

namespace
{
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return bytes;
}

// A needle-like frame: a translucent face everywhere and an opaque bar at `barX`.
juce::Image barFrame (int width, int height, int barX)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // The face is translucent so that drawing it twice over the same spot gives another colour
    // than drawing it once. An opaque face would hide such a mistake.
    image.clear (image.getBounds(), juce::Colours::white.withAlpha (0.25f));
    image.clear ({barX, 2, 2, height - 4}, juce::Colours::black);
    return image;
}

// An opaque striped panel under the sprite, so that anything drawn twice or left out shows.
struct Panel : juce::Component
{
    Panel() { setOpaque (true); }
    void paint (juce::Graphics& g) override
    {
        for (int x = 0; x < getWidth(); ++x)
            g.setColour (
                juce::Colour (static_cast<juce::uint8> (x * 7), 90, static_cast<juce::uint8> (255 - x))),
                g.fillRect (x, 0, 1, getHeight());
    }
};
} // namespace

TEST (SpriteComponent, RepaintsOnlyWhereTheFramesDiffer)
{
    // Frames at 1x and 2x: the area is in points around the differing pixels, a point wider.
    struct Case
    {
        int scale;
        int from, to;
        juce::Rectangle<int> area;
    };
    // At 1x the bars of frames 0 and 1 span x 10 to 21 and y 2 to 17; a point more on each side
    // gives {9, 1, 14, 18}. At 2x they span pixels 20 to 41 and 2 to 37, which is {10, 1, 11, 18}
    // in points and {9, 0, 13, 20} once widened. Frame 3 equals frame 0, so that pair gives an
    // empty area.
    const Case cases[] = {{1, 0, 1, {9, 1, 14, 18}}, {1, 1, 0, {9, 1, 14, 18}},
                          {1, 0, 2, {9, 1, 24, 18}}, {1, 0, 3, {}},
                          {2, 0, 1, {9, 0, 13, 20}}, {2, 2, 0, {9, 0, 23, 20}}};
    for (const auto& c : cases)
    {
        BoxFolder folder;
        const auto size = 20 * c.scale;
        const auto suffix = juce::String ("@") + juce::String (c.scale) + "x.png";
        Box box (folder.make ({{"0" + suffix, pngOf (barFrame (2 * size, size, 10 * c.scale))},
                               {"1" + suffix, pngOf (barFrame (2 * size, size, 20 * c.scale))},
                               {"2" + suffix, pngOf (barFrame (2 * size, size, 30 * c.scale))},
                               {"3" + suffix, pngOf (barFrame (2 * size, size, 10 * c.scale))}}));
        zq::box::SpriteComponent sprite (box);
        sprite.setSize (40, 20);
        // Not decoded yet: the whole sprite, and nothing decoded for the answer.
        EXPECT_EQ (sprite.getChangedArea (c.from, c.to), sprite.getLocalBounds()) << c.scale;
        EXPECT_EQ (box.getNumDecodedFrames(), 0);
        // Once the frames are decoded the answer must shrink to the pixels that differ. This also
        // shows that the whole-sprite answer given before wasn't kept in the cache.
        for (int i = 0; i < 4; ++i)
            box.getNumberedFrame (i);
        for (int twice = 0; twice < 2; ++twice) // the second answer comes from the cache
            EXPECT_EQ (sprite.getChangedArea (c.from, c.to), c.area)
                << c.scale << " " << c.from << " " << c.to;
    }
}

TEST (SpriteComponent, TheChangedAreaHoldsEveryDifferingPixelWhereverItLies)
{
    // Frames 13 pixels wide, so that rows end in a part of a word, opaque (RGB) and with alpha;
    // each case changes the listed pixels of frame 1, the leftmost and rightmost ones in rows
    // other than the first that differs; some change blue only, the first byte of a pixel.
    struct Case
    {
        const char* what;
        std::vector<juce::Point<int>> changed;
        bool blueOnly = false;
    };
    const Case cases[] = {{"the first pixel", {{0, 0}}},
                          {"the second pixel, in the first word", {{1, 4}}},
                          {"the last pixel, in the row's tail", {{12, 9}}},
                          {"the leftmost in a later row", {{6, 2}, {5, 3}, {2, 7}}},
                          {"the rightmost in a later row", {{3, 1}, {9, 5}, {11, 8}}},
                          {"both ends in the middle rows", {{6, 0}, {0, 4}, {12, 5}, {6, 9}}},
                          {"blue only, at the right", {{4, 2}, {10, 6}}, true},
                          {"blue only, the last pixel", {{12, 3}}, true}};
    // A row takes 39 bytes in RGB and 52 in ARGB. Neither is a multiple of 8, so a comparison by
    // 8-byte words has a tail in both formats.
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
        for (const auto& c : cases)
        {
            juce::Image base (format, 13, 10, true);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 13; ++x)
                    base.setPixelAt (x, y,
                                     juce::Colour (static_cast<juce::uint8> (x * 19),
                                                   static_cast<juce::uint8> (y * 23),
                                                   static_cast<juce::uint8> (200 - x * y),
                                                   static_cast<juce::uint8> (255)));
            // A deep copy is needed: a plainly copied juce::Image shares its pixels, so base would
            // change as well.
            auto changed = base.createCopy();
            juce::Rectangle<int> pixels;
            for (const auto p : c.changed)
            {
                const auto was = base.getPixelAt (p.x, p.y);
                changed.setPixelAt (p.x, p.y,
                                    c.blueOnly
                                        ? juce::Colour (was.getRed(), was.getGreen(),
                                                        static_cast<juce::uint8> (was.getBlue() ^ 0x10),
                                                        juce::uint8{255})
                                        : was.withRotatedHue (0.5f).brighter());
                pixels = pixels.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1)
                                          : pixels.getUnion ({p.x, p.y, 1, 1});
            }
            BoxFolder folder;
            Box box (folder.make ({{"0@1x.png", pngOf (base)}, {"1@1x.png", pngOf (changed)}}));
            zq::box::SpriteComponent sprite (box);
            sprite.setSize (13, 10);
            box.getNumberedFrame (0);
            box.getNumberedFrame (1);
            // The pixels {6, 2}, {5, 3} and {2, 7} span {2, 2, 5, 6}, so the area must be {1, 1,
            // 7, 8}. It isn't cut to the sprite: a change at {0, 0} gives {-1, -1, 3, 3}.
            EXPECT_EQ (sprite.getChangedArea (0, 1), pixels.expanded (1)) << c.what << ", format " << format;
            EXPECT_EQ (sprite.getChangedArea (1, 0), pixels.expanded (1)) << c.what << ", format " << format;
        }
}

TEST (SpriteComponent, AFrameChangeRedrawnInItsAreaLooksAsIfAllWereRedrawn)
{
    BoxFolder folder;
    qmtest::BoxEntries entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back ({juce::String (i) + "@1x.png", pngOf (barFrame (40, 20, 3 + 6 * i))});
    Box box (folder.make (entries));
    Panel panel;
    panel.setSize (60, 30);
    zq::box::SpriteComponent sprite (box, Box::PreloadFrames::afterFirstRequest);
    sprite.setBounds (10, 5, 40, 20);
    panel.addAndMakeVisible (sprite);
    // Without decoded frames the changed area would be the whole sprite, and the partial redraw
    // below would prove nothing.
    for (int i = 0; i < 6; ++i)
        box.getNumberedFrame (i);

    auto shown = paintComponent (panel);
    // From one frame to several others in turn: each change is found anew, not taken from the last.
    for (const auto& [from, to] : {std::pair{0, 3}, {3, 4}, {4, 1}, {1, 5}, {5, 0}, {0, 1}, {1, 0}, {0, 5}})
    {
        // Each pair starts at the frame the one before ended on, because shown is never painted
        // afresh. A pixel missed in one step therefore stays wrong and is found.
        sprite.setFrame (from);
        // The area is in the sprite's coordinates and has to be moved into the panel's. From 0 to
        // 3 the bars at 3 and 21 give {2, 1, 22, 18}, which becomes {12, 6, 22, 18}.
        const auto area = sprite.getChangedArea (from, to) + sprite.getPosition();
        sprite.setFrame (to);
        {
            // What the window's image gets: the panel and the sprite, drawn again in the area only.
            juce::Graphics g (shown);
            g.reduceClipRegion (area);
            panel.paintEntireComponent (g, true);
        }
        const auto whole = paintComponent (panel);
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
                ASSERT_EQ (shown.getPixelAt (x, y), whole.getPixelAt (x, y))
                    << from << " to " << to << " at " << x << ", " << y;
    }
}
