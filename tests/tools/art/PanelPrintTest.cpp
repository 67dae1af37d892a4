// The panels' print is placed from the layout rows: a knob moved in its row takes its scale and
// captions with it.
#include "product/editor/PanelLayout.h"
#include "tools/art/Art.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Draws the tape panel's background twice, once from its own layout rows and once from a copy with
// one knob's row shifted, and compares the light print found round that knob. drawTape makes the
// image and inkAround boils a window of it down to a weight and a centroid. Equal weight with a
// centroid moved by the row's offset means the print followed the row. The fonts have to be loaded
// before anything is drawn.
struct Ink
{
    double weight = 0, x = 0, y = 0; // total and centroid
};

// The light print over the tape machine's dark lower deck, inside a window round (cx, cy).
Ink inkAround (const juce::Image& image, int cx, int cy)
{
    Ink ink;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The window is not clipped to the image, so the centre needs 62 pixels on either side, 80
    // above and 50 below.
    for (int y = cy - 80; y <= cy + 50; ++y)
        for (int x = cx - 62; x <= cx + 62; ++x)
        {
            const auto p = pixels.getPixelColour (x, y);
            // A pixel of (160, 160, 160) weighs 60 and one of (90, 90, 90) is skipped, so the dark
            // deck does not pull on the centroid.
            const double light = (p.getRed() + p.getGreen() + p.getBlue()) / 3.0 - 100.0;
            if (light <= 0)
                continue;
            ink.weight += light;
            ink.x += light * x;
            ink.y += light * y;
        }
    if (ink.weight > 0)
    {
        ink.x /= ink.weight;
        ink.y /= ink.weight;
    }
    return ink;
}

juce::Image drawTape (const std::vector<desk::PanelWidget>& rows)
{
    const auto place = desk::getPanelBackground (desk::Panel::tape).bounds;
    juce::Image image (juce::Image::ARGB, place.width, place.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    art::Canvas canvas{image, g, 1.0f, static_cast<float> (place.width), static_cast<float> (place.height)};
    art::drawTapeBackground (canvas, {rows.data(), static_cast<int> (rows.size())});
    return image;
}

desk::PanelWidget& rowNamed (std::vector<desk::PanelWidget>& rows, const char* name)
{
    for (auto& row : rows)
        if (std::strcmp (row.name, name) == 0)
            return row;
    throw std::logic_error (name);
}

struct ArtFonts
{
    ArtFonts()
    {
        loaded = art::loadFonts (juce::File (QM_ART_OPEN_SANS_DIR), juce::File (QM_ART_CABIN_FONT));
    }
    // Runs on an early return from a failed ASSERT too, so the fonts do not outlive the test.
    ~ArtFonts() { art::unloadFonts(); }
    bool loaded;
};

TEST (ArtPanelPrint, TheRecLevelScaleMovesWithItsRow)
{
    const ArtFonts fonts;
    ASSERT_TRUE (fonts.loaded);
    const auto table = desk::getPanelWidgets (desk::Panel::tape);
    std::vector<desk::PanelWidget> rows (table.begin(), table.end()), moved = rows;
    constexpr int dx = 6, dy = 4;
    auto& knob = rowNamed (moved, "recLevel");
    knob.bounds.x += dx;
    knob.bounds.y += dy;

    const auto& at = rowNamed (rows, "recLevel").bounds;
    const int cx = at.x + at.width / 2, cy = at.y + at.height / 2;
    const auto before = inkAround (drawTape (rows), cx, cy);
    // The window moves with the knob, so both measurements cover the same surroundings.
    const auto after = inkAround (drawTape (moved), cx + dx, cy + dy);
    ASSERT_GT (before.weight, 0.0) << "no print round the rec level knob";
    EXPECT_NEAR (after.weight, before.weight, before.weight * 0.01) << "the whole scale came along";
    EXPECT_NEAR (after.x - before.x, dx, 0.05);
    EXPECT_NEAR (after.y - before.y, dy, 0.05);
}
} // namespace
