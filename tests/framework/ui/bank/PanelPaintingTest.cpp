/*
 * Checks the star at the right end of a preset row, both as it is painted and as it takes clicks.
 * One test paints rows into an image and samples single pixels; the other probes the hit area and
 * then sends clicks to the model of the list. Both work from a centre 10 pixels in from the right
 * edge at half the row height, so moving the star in the panel means changing both.
 */
#include "framework/ui/bank/PresetListBoxes.h"
#include "tests/framework/ui/bank/PanelFixture.h"

using banktest::PanelFixture;

namespace
{
constexpr int rowWidth = 200, rowHeight = 22;

// The image starts cleared, so a pixel the panel does not paint stays transparent and cannot pass
// for the white background.
juce::Image paintPresetRow (zq::PluginPresetManagerComponent& panel, int bank, int preset, bool selected)
{
    juce::Image image (juce::Image::ARGB, rowWidth, rowHeight, true);
    juce::Graphics g (image);
    panel.paintPresetRow (g, bank, preset, rowWidth, rowHeight, selected, true);
    return image;
}
} // namespace

TEST_F (PanelFixture, PresetRowsShowTheirStarOnlyForFilledSlotsWhileFlagsAreShown)
{
    fill (*library, {{"plain", "flagged", ""}});
    ASSERT_TRUE (library->setPresetFlag (0, 1, 1, false));
    const auto panel = makePanel();
    panel->setColour (zq::PluginPresetManagerComponent::rowBackgroundColourId, juce::Colours::white);
    // The orange of a set flag and the blue of a selected row are not set here; the test expects
    // them without any setting.
    panel->setColour (zq::PluginPresetManagerComponent::flagOffColourId, juce::Colours::green);
    const juce::Point<int> star (rowWidth - 10, rowHeight / 2);

    struct Case
    {
        const char* name;
        int preset;
        bool flags;
        juce::Colour atStar;
    };
    const Case cases[] = {
        {"flag clear", 0, true, juce::Colours::green},
        {"flag set", 1, true, juce::Colours::orange},
        {"empty slot: no star", 2, true, juce::Colours::white},
        {"flags hidden", 1, false, juce::Colours::white},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel->setShowFlags (c.flags);
        const auto image = paintPresetRow (*panel, 0, c.preset, false);
        EXPECT_EQ (image.getPixelAt (star.x, star.y), c.atStar);
        // Beyond the star's outer radius the row's own background shows.
        EXPECT_EQ (image.getPixelAt (star.x + 7, star.y), juce::Colours::white);
    }

    // The selected row takes the selected colours.
    const auto selected = paintPresetRow (*panel, 0, 0, true);
    // Samples x 170 near the top edge, 20 pixels left of the star's centre, to read plain
    // background.
    EXPECT_EQ (selected.getPixelAt (rowWidth - 30, 1), juce::Colours::blue);
}

TEST_F (PanelFixture, TheStarTakesClicksWithinEightPixelsOfItsCentre)
{
    fill (*library, {{"a"}});
    const auto panel = makePanel();
    struct Case
    {
        int dx, dy;
        bool hit;
    };
    // The distance decides, and the limit itself is outside. (-7, 3) gives 49 + 9 = 58, below 64,
    // and hits; (8, 0) gives exactly 64 and misses, as does (6, 6) with 72.
    const Case cases[] = {{0, 0, true},   {-7, 3, true}, {8, 0, false},
                          {0, -8, false}, {5, 5, true},  {6, 6, false}};
    for (const auto& c : cases)
        EXPECT_EQ (
            panel->hitTestPresetFlag ({rowWidth - 10 + c.dx, rowHeight / 2 + c.dy}, rowWidth, rowHeight),
            c.hit)
            << c.dx << ", " << c.dy;

    // A plain left click on the star toggles the flag; with the flags hidden it does not.
    auto& list = panel->getPresetListBox();
    list.setBounds (0, 0, rowWidth, 200);
    static auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Uses the visible width of the list and not rowWidth, since the rows may be narrower than the
    // list.
    const juce::Point<float> at ((float)(list.getVisibleRowWidth() - 10), (float)(list.getRowHeight() / 2));
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &list,
                                  &list, now, at, now, 1, false);
    panel->getPresetModel().listBoxItemClicked (0, click);
    EXPECT_EQ (library->getPresetFlag (0, 0), 1);
    panel->setShowFlags (false);
    // The same click again: a toggle would bring the flag back to 0, so 1 shows that it was
    // ignored.
    panel->getPresetModel().listBoxItemClicked (0, click);
    EXPECT_EQ (library->getPresetFlag (0, 0), 1);
}
