/*
 * Supplies the product's side of resource start-up: the graphics box, the look-and-feels, the
 * preferences and the parameter catalog. The Resources methods are overrides that fill the
 * repository or preference set passed to them. The look-and-feels take the repository because they
 * draw on what it holds; the popup menu one gets its font there. The factory at the end runs the
 * initialisation and returns an object only if that succeeded.
 */
#include "product/engine/Resources.h"

#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/StuffRepository.h"
#include "product/editor/AppLookAndFeel.h"
#include "product/engine/Catalog.h"
#include "product/engine/ProductPreferences.h"
#include "qm_box_main_digest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Comes from the generated header, so box and digest must be produced together; loadResources
// passes it along with the file.
const char* const resourceBoxDigest = qm_generated::boxMainDigest;

namespace
{
zq::PluginResources::Settings productSettings()
{
    zq::PluginResources::Settings settings;
    settings.setPresetsPerBank (0).setRestoreUserDatabase (true);
    return settings;
}
} // namespace

Resources::Resources()
    : QuibsResources (productSettings())
{
}

// Returns false on failure after recording an error that names the file. The detailed cause is
// written to the standard error stream only.
bool Resources::loadResources (zq::StuffRepository& repository)
{
    const auto file = getSystemFolder().getChildFile (resourceBoxFileName);
    juce::String whyNot;
    if (repository.loadFromFile (file, resourceBoxDigest, &whyNot))
        return true;
    setInitialisationError ("unable to load: " + file.getFullPathName());
    // The message above is the same for every damage; the cause goes to the log.
    std::cerr << "The resource box cannot be loaded: " << whyNot << ": " << file.getFullPathName() << "\n";
    return false;
}

void Resources::addLookAndFeels (zq::StuffRepository& repository)
{
    // The product's popup menus: the palette's background, text, accent and button-fill colours.
    class PopupMenuLookAndFeel : public juce::LookAndFeel_V2
    {
    public:
        // Fetches the font once and keeps it as a member, so the menu callbacks need no further
        // access to the repository.
        explicit PopupMenuLookAndFeel (const zq::StuffRepository& stuff)
            : font (stuff.getFont ("Myriad Pro Semibold", 16.0f))
        {
            setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
            setColour (juce::PopupMenu::textColourId, juce::Colour (0xffbcbbb5));
            setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffbcbbb5));
            setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffeb6046));
            setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff282828));
        }

        void drawPopupMenuBackground (juce::Graphics& g, int, int) override
        {
            g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
        }

        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColourToUse) override
        {
            if (isSeparator)
            {
                g.setColour (findColour (juce::PopupMenu::textColourId));
                // Draws a line one pixel high in the middle of the row, inset by 5 pixels at each
                // side: in a row 9 high it lies at offset 4.
                g.fillRect (area.getX() + 5, area.getY() + (area.getHeight() - 1) / 2, area.getWidth() - 10,
                            1);
                return;
            }

            // A colour supplied for the item replaces the palette's text colour, but highlighting
            // below overrides both so that the text stays readable on the accent fill.
            auto textColour =
                textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
            auto r = area.reduced (1);
            if (isHighlighted)
            {
                g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
                g.fillRect (r);
                textColour = findColour (juce::PopupMenu::highlightedTextColourId);
            }
            g.setColour (textColour);
            // Has to follow setColour, since it changes the opacity of the current colour and a
            // later setColour would undo it. The dimming carries over to the tick, the arrow and
            // the texts.
            if (!isActive)
                g.setOpacity (0.5f);

            auto itemFont = getPopupMenuFont();
            // Limits the font to the row height divided by 1.3: a row of 20 allows about 15.4, so
            // the 16 point font is reduced there, while a row of 24 leaves it unchanged.
            const auto maxHeight = (float)area.getHeight() / 1.3f;
            if (itemFont.getHeight() > maxHeight)
                itemFont.setHeight (maxHeight);
            g.setFont (itemFont);

            // The strip is cut off whether or not there is an icon or tick, which keeps the item
            // texts aligned. For a row of 20, r is 18 high, the strip 22 wide, and the area left
            // after the 3 pixel inset is 16 by 12.
            const auto iconArea =
                r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();
            if (icon != nullptr)
            {
                icon->drawWithin (
                    g, iconArea,
                    juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            }
            else if (isTicked)
            {
                // The tick is a dot sized by the shorter side, 7.2 pixels across in a 16 by 12
                // area. An item with an icon shows no dot even when ticked.
                const auto diameter = 0.6f * juce::jmin (iconArea.getWidth(), iconArea.getHeight());
                g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
            }

            if (hasSubMenu)
            {
                // Uses the unreduced menu font, so the arrow does not shrink with the text in low
                // rows. Its strip is removed from r before the text is drawn, which keeps a long
                // label from running under it.
                const auto h = 0.6f * getPopupMenuFont().getAscent();
                const auto strip = r.removeFromRight ((int)h);
                const auto x = (float)strip.getX();
                const auto centre = (float)r.getCentreY();
                juce::Path arrow;
                arrow.addTriangle (x, centre - h / 2.0f, x, centre + h / 2.0f, x + 0.6f * h, centre);
                g.fillPath (arrow);
            }

            r.removeFromRight (3);
            g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

            if (shortcutKeyText.isNotEmpty())
            {
                auto shortcutFont = itemFont;
                shortcutFont.setHeight (itemFont.getHeight() * 0.75f);
                shortcutFont.setHorizontalScale (0.95f);
                g.setFont (shortcutFont);
                // Shares the rectangle of the item text and is aligned to its right edge; no width
                // is reserved, so a long label and a shortcut can meet.
                g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
            }
        }

        void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         const juce::String& sectionName) override
        {
            auto headerFont = getPopupMenuFont();
            // Headers are up to 1.2 times the menu font, 19.2 for a size of 16, but a row of 20
            // holds them to about 15.4.
            headerFont.setHeight (juce::jmin ((float)area.getHeight() / 1.3f, headerFont.getHeight() * 1.2f));
            g.setFont (headerFont);
            g.setColour (findColour (juce::PopupMenu::headerTextColourId));
            g.drawFittedText (sectionName, area, juce::Justification::centred, 1);
        }

        juce::Font getPopupMenuFont() override { return font; }

    private:
        juce::Font font;
    };

    // Stored under path-like names, which code that looks them up must repeat exactly. The
    // repository takes ownership of both objects.
    repository.addLookAndFeel ("/interface", std::make_unique<AppLookAndFeel> (repository));
    repository.addLookAndFeel ("/popup", std::make_unique<PopupMenuLookAndFeel> (repository));
}

void Resources::addPreferences (zq::PreferencesSet& preferences)
{
    // The base class registers its own preferences first; the ids added below come from the
    // product's enum.
    QuibsResources::addPreferences (preferences);
    preferences.addPreference (productPreferences::wheelsAnimationMode, "wheelsAnimationMode", 1, true);
    // The default encodes -14 dB as -14 * 1000 + 1000000 = 986000, an integer that stays positive
    // for any level above -1000 dB.
    preferences.addPreference (productPreferences::meterCalibration, "meterCalibration",
                               productPreferences::meterCalibrationDefault, false);
    preferences.addPreference (productPreferences::oversamplingEnable, "oversamplingEnable", true, false);
}

std::unique_ptr<zq::PluginCatalog> Resources::createCatalog()
{
    return std::make_unique<Catalog>();
}

std::unique_ptr<zq::PluginResources> zq::createPluginResources()
{
    auto resources = std::make_unique<Resources>();
    // Both the call's result and the resulting state must be good. Otherwise the object is
    // destroyed on return and the caller gets a null pointer.
    if (resources->initialise() && resources->isInitialised())
        return resources;
    return nullptr;
}
