/*
 * Checks the drawing, the text layouts and the window parts that AppLookAndFeel supplies. The
 * first three tests build the look on a small repository of two coloured squares and paint into
 * images, where the drawn area is found again by its colour or by single pixels. The last one
 * takes the look registered as "/interface" from the plugin resources of an installed product and
 * asks it for fonts, an alert and title bar buttons. The repository or the resources are created
 * before the look is used and outlive it in each test.
 */
#include "product/editor/AppLookAndFeel.h"

#include "framework/plugin/PluginResources.h"
#include "framework/runtime/StuffRepository.h"
#include "framework/ui/widgets/DrawableButton.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{
using qmtest::isNear;
using qmtest::paintImage;

// The same two colours fill the squares and are searched for in the images; red is also the colour
// expected of a tooltip's footer.
const juce::Colour red (0xffff0000), green (0xff00ff00);

// A repository holding two 10 x 10 squares, "/test/red" and "/test/green".
std::unique_ptr<zq::StuffRepository> squares()
{
    auto repository = std::make_unique<zq::StuffRepository>();
    for (const auto* colour : {"red", "green"})
    {
        const auto svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                       "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"") +
                         (juce::String (colour) == "red" ? "#ff0000" : "#00ff00") + "\"/></svg>";
        // The stream reads the text's bytes in place, without a copy, so svg has to live until
        // addStuff returns.
        juce::MemoryInputStream stream (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), false);
        // The first argument is the name an icon property uses, with a leading slash; the second
        // is a file name without one and with its extension.
        repository->addStuff ("/test/" + juce::String (colour), "test/" + juce::String (colour) + ".svg",
                              stream);
    }
    return repository;
}

// The smallest rectangle around the pixels within 20 of the colour, or an empty one when there are
// none. A square painted from (10, 5) to (19, 14) gives {10, 5, 10, 10}.
juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Colour colour)
{
    juce::Rectangle<int> found;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isNear (image.getPixelAt (x, y), colour, 20))
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({x, y, 1, 1});
    return found;
}

// Each case draws one button's icon into an area of 30 x 20 and compares where the square landed.
TEST (AppLookAndFeel, IconsComeFromTheButtonsProperties)
{
    const auto repository = squares();
    AppLookAndFeel look (*repository);
    struct Case
    {
        const char* name;
        juce::NamedValueSet properties;
        bool toggledOn;
        juce::Colour colour;
        juce::Rectangle<int> drawn; // empty: nothing drawn
    };
    const auto set = [] (std::initializer_list<std::pair<const char*, juce::var>> entries)
    {
        juce::NamedValueSet values;
        for (const auto& [key, value] : entries)
            values.set (key, value);
        return values;
    };
    // Without a position the 10 x 10 icon is centred: (30 - 10) / 2 = 10 and (20 - 10) / 2 = 5.
    // Sizes of -4 give a box of 26 x 16 at (2, 2), in which the square icon becomes 16 x 16 and
    // sits at the left. An x of -2 leaves 2 free at the right: 30 - 10 - 2 = 18.
    const Case cases[] = {
        {"own size, centred", set ({{"drawableIcon", "/test/red"}}), false, red, {10, 5, 10, 10}},
        {"negative sizes count from the area",
         set ({{"drawableIcon", "/test/red"}, {"wIcon", -4}, {"hIcon", -4}}),
         false,
         red,
         {2, 2, 16, 16}},
        {"negative x from the right edge",
         set ({{"drawableIcon", "/test/red"}, {"xIcon", -2}}),
         false,
         red,
         {18, 5, 10, 10}},
        {"given position",
         set ({{"drawableIcon", "/test/red"}, {"xIcon", 3}, {"yIcon", 1}}),
         false,
         red,
         {3, 1, 10, 10}},
        {"on, with an on icon",
         set ({{"drawableIcon", "/test/red"}, {"drawableIconOn", "/test/green"}}),
         true,
         green,
         {10, 5, 10, 10}},
        {"on, without an on icon", set ({{"drawableIcon", "/test/red"}}), true, red, {10, 5, 10, 10}},
        {"no icon", {}, false, red, {}},
        {"a name the repository lacks", set ({{"drawableIcon", "/test/blue"}}), false, red, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        // Replaces the button's whole property set; together with a new button per case, no
        // property carries over to the next one.
        button.getProperties() = c.properties;
        button.setToggleState (c.toggledOn, juce::dontSendNotification);
        const auto image = paintImage (30, 20,
                                       [&] (juce::Graphics& g) {
                                           look.drawIcon (g, button, {0.0f, 0.0f, 30.0f, 20.0f});
                                       });
        // The cases without a drawing expect {}, which equals the empty rectangle boundsOf starts
        // from.
        EXPECT_EQ (boundsOf (image, c.colour), c.drawn);
    }
}

TEST (AppLookAndFeel, TooltipTextsSplitIntoTitleTextAndFooter)
{
    const auto repository = squares();
    AppLookAndFeel look (*repository);
    const juce::Colour orange (0xffff8800), black (0xff000000);
    struct Case
    {
        const char* text;
        std::vector<juce::Colour> colours; // of each line
    };
    // Text between two stars is the title, in orange; what follows a bar is the footer, in red;
    // the rest is black. A single star makes no title, so that text stays one black line.
    const Case cases[] = {
        {"* Gain * Sets the level | Shift: fine", {orange, black, red}},
        {"*No second star", {black}},
        {"Body|Footer", {black, red}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto layout = look.createTooltipLayout (c.text);
        // Fatal, because the loop below indexes colours by line number and would run past its end
        // if the layout had more lines.
        ASSERT_EQ (layout.getNumLines(), (int)c.colours.size());
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            const auto& line = layout.getLine (i);
            // An empty run list would make getFirst() return null, which the next line
            // dereferences.
            ASSERT_FALSE (line.runs.isEmpty());
            EXPECT_EQ (line.runs.getFirst()->colour, c.colours[(size_t)i]) << i;
        }
        EXPECT_LE (layout.getWidth(), 300.0f);
    }
    // Spaces around a text without title or footer stay.
    EXPECT_GT (look.createTooltipLayout ("  not trimmed  ").getWidth(),
               look.createTooltipLayout ("not trimmed").getWidth());

    // The tooltip's top left is the given screen position, whatever the parent area.
    const auto bounds = look.getTooltipBounds ("Hint", {900, 700}, {0, 0, 100, 100});
    // (900, 700) lies far outside the 100 x 100 parent area, so a position moved into that area
    // would show here.
    EXPECT_EQ (bounds.getTopLeft(), juce::Point<int> (900, 700));
    const auto layout = look.createTooltipLayout ("Hint");
    // The layout's width is cut to a whole number before the 16 is added: 30.7 would give 46.
    EXPECT_EQ (bounds.getWidth(), (int)layout.getWidth() + 16);
}

TEST (AppLookAndFeel, SeparatorsKnobsAndTheResizer)
{
    const auto repository = squares();
    AppLookAndFeel look (*repository);

    // A separator's lines run between height-wide margins; none when the width is at most 2 x height.
    const auto separator = paintImage (100, 10,
                                       [&] (juce::Graphics& g) {
                                           // The first true makes the item a separator; the texts
                                           // and the null icon and colour that follow are not
                                           // needed for one.
                                           look.drawPopupMenuItem (g, {0, 0, 100, 10}, true, true, false,
                                                                   false, false, {}, {}, nullptr, nullptr);
                                       });
    // With a height of 10 the lines cover x 10 to 89, a dark one in row 5 above a lighter one in
    // row 6. Both ends are probed, and the pixel just outside each end must still be transparent.
    EXPECT_EQ (separator.getPixelAt (10, 5), juce::Colour (0xff181818));
    EXPECT_EQ (separator.getPixelAt (89, 6), juce::Colour (0xff666666));
    EXPECT_EQ (separator.getPixelAt (9, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (90, 5).getAlpha(), 0);
    // A height of 20 takes 20 from each side, which uses up the width of 40.
    const auto empty = paintImage (40, 20,
                                   [&] (juce::Graphics& g) {
                                       look.drawPopupMenuItem (g, {0, 0, 40, 20}, true, true, false, false,
                                                               false, {}, {}, nullptr, nullptr);
                                   });
    EXPECT_TRUE (boundsOf (empty, juce::Colour (0xff181818)).isEmpty());

    // A rotary slider in a 60 x 40 area: a knob 40 across at the top left, not centred.
    juce::Slider slider;
    const auto knob = paintImage (60, 40,
                                  [&] (juce::Graphics& g)
                                  { look.drawRotarySlider (g, 0, 0, 60, 40, 0.5f, -2.0f, 2.0f, slider); });
    // The knob fills x 0 to 40: (20, 30) is 10 below its centre, (50, 20) lies to the right of its
    // edge.
    EXPECT_GT (knob.getPixelAt (20, 30).getAlpha(), 200);
    EXPECT_EQ (knob.getPixelAt (50, 20).getAlpha(), 0);

    // The corner resizer: a black triangle with grey lines ending at x w - 2.
    const auto resizer =
        paintImage (20, 20, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 20, 20, false, false); });
    // At a width of 20 the lines stop at x 18, so 17 is their last grey pixel and 18 is already
    // the triangle's black. (2, 2) is in the corner the triangle leaves clear.
    EXPECT_EQ (resizer.getPixelAt (17, 17), juce::Colour (0xff4d4d4d));
    EXPECT_EQ (resizer.getPixelAt (18, 17), juce::Colour (0xff000000));
    EXPECT_EQ (resizer.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (AppLookAndFeel, RegisteredAsInterfaceWithItsFontsAndWindowButtons)
{
    // Created before the resources, and so destroyed after them.
    producttest::InstalledProduct installed;
    auto resources = zq::createPluginResources();
    ASSERT_NE (resources, nullptr) << zq::PluginResources::getInitialisationError();
    auto* look =
        dynamic_cast<AppLookAndFeel*> (resources->getStuffRepository()->getLookAndFeel ("/interface"));
    // Null when nothing is registered under the name or when it is a look of another class.
    ASSERT_NE (look, nullptr);

    // "font-height": absent or -1 keeps Bold 12.65, any other value sets the height.
    struct Case
    {
        // Empty means the property is not set at all, which is a different case from a stored -1.
        std::optional<double> fontHeight;
        float expected;
    };
    for (const auto& c : {Case{{}, 12.65f}, Case{-1.0, 12.65f}, Case{20.0, 20.0f}})
    {
        juce::TextButton button;
        if (c.fontHeight)
            button.getProperties().set ("font-height", *c.fontHeight);
        // The button height passed is 30, yet the expected sizes do not follow from it: the font's
        // height comes from the property or the default.
        const auto font = look->getTextButtonFont (button, 30);
        EXPECT_EQ (font.getTypefaceName(), "Myriad Pro Bold");
        EXPECT_FLOAT_EQ (font.getHeight(), c.expected);
    }

    // Alerts wear it, and every text button in them carries "withHole".
    std::unique_ptr<juce::AlertWindow> alert (
        look->createAlertWindow ("T", "M", "OK", "Cancel", {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    EXPECT_EQ (&alert->getLookAndFeel(), look);
    EXPECT_EQ (alert->getNumButtons(), 2);
    // Counted so that the check inside the loop is known to have met both buttons; with no text
    // button among the children it would pass without testing anything.
    int buttons = 0;
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            ++buttons;
            EXPECT_TRUE (AppLookAndFeel::isWithHole (*button));
        }
    EXPECT_EQ (buttons, 2);

    // Only a close button, sized by its two drawings, centred in the bar's height.
    for (const int type : {juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton})
        EXPECT_EQ (std::unique_ptr<juce::Button> (look->createDocumentWindowButton (type)), nullptr);
    std::unique_ptr<juce::Button> close (
        look->createDocumentWindowButton (juce::DocumentWindow::closeButton));
    // The cast of a null pointer is null too, so this also covers getting no button, before close
    // is dereferenced.
    ASSERT_NE (dynamic_cast<zq::DrawableButton*> (close.get()), nullptr);
    EXPECT_EQ (close->getName(), "closeButton");
    EXPECT_EQ (close->getWidth(), 18); // both drawings are 18 x 18
    EXPECT_EQ (close->getHeight(), 18);
    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    look->positionDocumentWindowButtons (window, 10, 0, 300, 30, nullptr, nullptr, close.get(), false);
    // The gap of 6 is (30 - 18) / 2, used above the button and beside it: on the right x is 286,
    // on the left, below, it is 10 + 6 = 16.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (10 + 300 - 6 - 18, 6, 18, 18));
    look->positionDocumentWindowButtons (window, 10, 0, 300, 30, nullptr, nullptr, close.get(), true);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (16, 6, 18, 18));
    // The alert draws with look, so it goes while the resources that supplied the look are still
    // there.
    alert.reset();
}
} // namespace
