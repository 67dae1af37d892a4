// The row gestures of both lists (double click, slow second click, Delete, Return) against what
// they ask and what they change in the library, on banks of fixed and of variable size, and the
// painting of bank rows.
#include "framework/ui/bank/PresetListBoxes.h"
#include "tests/framework/ui/bank/PanelFixture.h"

using banktest::PanelFixture;

namespace
{
// Bank 1 (the second) and preset 3 of every bank are not usable; the hooks say when a gesture
// reaches them.
class GesturePanel : public zq::PluginPresetManagerComponent
{
public:
    // The services go to the base class for its questions and are kept here as well, so that
    // questions and hook calls land in one log in the order they happen.
    GesturePanel (zq::PluginCore& core, zq::PresetManager* library, zq::PresetManager* factory,
                  banktest::ScriptedServices& scripted)
        : PluginPresetManagerComponent ("panel", core, 0, library, factory, scripted)
        , services (scripted)
    {
    }

    bool isBankUsable (int bank) override { return bank != 1; }
    bool isPresetUsable (int, int preset) override { return preset != 3; }
    // The line has to match the log column of the table word for word, for example "unusable bank
    // 1".
    void unusableBankActivated (int bank) override
    {
        services.log.add ("unusable bank " + juce::String (bank));
    }
    void unusablePresetActivated (int bank, int preset) override
    {
        services.log.add ("unusable preset " + juce::String (bank) + " " + juce::String (preset));
    }

private:
    banktest::ScriptedServices& services;
};

// How a row is acted on. The first three values all go through listBoxItemDoubleClicked and differ
// only in mouse button and position. The slow second click goes straight to the panel, and the two
// keys go to the model of the list.
enum class Gesture
{
    doubleClick,
    doubleClickOnStar,
    rightDoubleClick,
    slowSecondClick,
    deleteKey,
    returnKey
};

// The kind of library a case is meant for. A case marked both runs twice, once with 8 slots per
// bank and once with variable size; the loop itself only takes the values fixed and variable.
enum class Size
{
    fixed,
    variable,
    both
};

// Builds a mouse event by hand, because the tests call the models directly and no real input takes
// place. The position is relative to the component and serves as the mouse down position too; the
// click count is fixed at 2.
juce::MouseEvent eventAt (juce::Component& component, juce::ModifierKeys mods, juce::Point<float> at)
{
    static auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2, false);
}

// A question in the form the log gives it: title, text and both button labels, parted by bars.
// Changing a word of it in the panel makes the cases that use it fail.
const char* const deleteBankQuestion =
    "ask Delete bank|Do you really want to delete this bank? This operation cannot be undone|Yes|No";
const char* const deletePresetQuestion =
    "ask Delete preset|Do you really want to delete this preset? This operation cannot be undone|Yes|No";
// Asked in place of the delete question when the bank has a fixed size, since the slot then stays
// and only its content goes.
const char* const clearPresetQuestion =
    "ask Clear preset|Do you really want to clear this preset? This operation cannot be undone|Yes|No";
const char* const unsavedQuestion =
    "ask Unsaved changes|Loading a new preset will discard unsaved changes. Continue?|Yes|No";

// One gesture on one row, with the state before it and what has to be found afterwards. A null in
// banks or presets stands for unchanged. The log and loaded texts are compared as they are, so an
// empty one says that nothing was asked or nothing was loaded.
struct GestureCase
{
    const char* name;
    Gesture gesture;
    Size size;
    bool onBankList; // else the preset list, showing bank 0
    int row;
    bool dirty;
    // True answers Yes and false answers No; empty where no question is expected.
    std::vector<bool> answers;
    const char* log;     // the questions, prompts and hook calls, one per line
    const char* banks;   // the bank names afterwards
    // Compared only as far as this text has entries, so the empty slots at the end of a fixed bank
    // need no mention.
    const char* presets; // bank 0's first presets afterwards
    // A name here also demands exactly one onPresetLoaded call, and an empty text demands none.
    const char* loaded;  // the current setup's source preset afterwards
};

// Bank 0 holds A, B, an empty slot and D (not usable); bank 1 (not usable) holds E. Banks and
// presets are given only where they change.
constexpr bool bankList = true, presetList = false;
// A null pointer and not an empty text, because the checks compare the pointer to tell an
// unchanged list from one with contents of its own.
const char* const same = nullptr;
// clang-format off
const GestureCase gestureCases[] = {
    {"double click on a bank: nothing", Gesture::doubleClick, Size::both, bankList, 0, false, {},
     "", same, same, ""},
    {"double click on an unusable bank", Gesture::doubleClick, Size::both, bankList, 1, false, {},
     "unusable bank 1", same, same, ""},
    {"slow second click renames the bank", Gesture::slowSecondClick, Size::both, bankList, 0, false, {},
     "prompt Rename bank|Enter a new name for the bank|Bank 1", "Renamed,Bank 2", same, ""},
    {"slow second click on an unusable bank: nothing",
     Gesture::slowSecondClick, Size::both, bankList, 1, false, {},
     "", same, same, ""},
    {"Delete asks, then deletes the bank", Gesture::deleteKey, Size::both, bankList, 0, false, {true},
     deleteBankQuestion, "Bank 2", "E", ""},
    {"Delete, answered No, keeps the bank", Gesture::deleteKey, Size::both, bankList, 0, false, {false},
     deleteBankQuestion, same, same, ""},
    {"Delete on an unusable bank deletes it too", Gesture::deleteKey, Size::both, bankList, 1, false, {true},
     deleteBankQuestion, "Bank 1", same, ""},
    {"Return on a bank: nothing", Gesture::returnKey, Size::both, bankList, 0, false, {},
     "", same, same, ""},
    {"Return on an unusable bank", Gesture::returnKey, Size::both, bankList, 1, false, {},
     "unusable bank 1", same, same, ""},

    {"double click loads", Gesture::doubleClick, Size::both, presetList, 1, false, {},
     "", same, same, "B"},
    {"double click with changes asks first", Gesture::doubleClick, Size::both, presetList, 1, true, {true},
     unsavedQuestion, same, same, "B"},
    {"double click, answered No, loads nothing",
     Gesture::doubleClick, Size::both, presetList, 1, true, {false},
     unsavedQuestion, same, same, ""},
    {"double click on the star: no load", Gesture::doubleClickOnStar, Size::both, presetList, 1, false, {},
     "", same, same, ""},
    {"double click with the right button: nothing",
     Gesture::rightDoubleClick, Size::both, presetList, 1, false, {},
     "", same, same, ""},
    {"double click on an empty slot: nothing", Gesture::doubleClick, Size::both, presetList, 2, false, {},
     "", same, same, ""},
    {"double click on an unusable preset", Gesture::doubleClick, Size::both, presetList, 3, false, {},
     "unusable preset 0 3", same, same, ""},
    {"slow second click renames the preset", Gesture::slowSecondClick, Size::both, presetList, 1, false, {},
     "prompt Rename preset|Enter a new name for the preset|B", same, "A,Renamed,<empty>,D", ""},
    {"slow second click on an empty slot: nothing",
     Gesture::slowSecondClick, Size::both, presetList, 2, false, {},
     "", same, same, ""},
    {"slow second click on an unusable preset: nothing",
     Gesture::slowSecondClick, Size::both, presetList, 3, false, {},
     "", same, same, ""},
    {"Delete deletes a preset of a variable bank",
     Gesture::deleteKey, Size::variable, presetList, 1, false, {true},
     deletePresetQuestion, same, "A,<empty>,D", ""},
    {"Delete in a bank of fixed size clears the slot",
     Gesture::deleteKey, Size::fixed, presetList, 1, false, {true},
     clearPresetQuestion, same, "A,<empty>,<empty>,D", ""},
    {"Delete, answered No, keeps the preset",
     Gesture::deleteKey, Size::variable, presetList, 1, false, {false},
     deletePresetQuestion, same, same, ""},
    {"Delete, answered No, keeps the slot", Gesture::deleteKey, Size::fixed, presetList, 1, false, {false},
     clearPresetQuestion, same, same, ""},
    {"Delete on an unusable preset", Gesture::deleteKey, Size::both, presetList, 3, false, {},
     "unusable preset 0 3", same, same, ""},
    {"Return loads", Gesture::returnKey, Size::both, presetList, 0, false, {},
     "", same, same, "A"},
    {"Return on an empty slot: nothing", Gesture::returnKey, Size::both, presetList, 2, false, {},
     "", same, same, ""},
    {"Return on an unusable preset", Gesture::returnKey, Size::both, presetList, 3, false, {},
     "unusable preset 0 3", same, same, ""},
};
// clang-format on
} // namespace

// Each case gets a new library and a new panel, so that it does not see what an earlier one
// deleted or renamed. The gesture is sent, then the log, the bank and preset names, the source
// preset of the core and the number of loads are checked.
TEST_F (PanelFixture, RowGesturesAskAndChangeWhatTheyShould)
{
    for (const auto size : {Size::fixed, Size::variable})
        for (const auto& c : gestureCases)
        {
            if (c.size != Size::both && c.size != size)
                continue;
            // The size goes in front of the name, since a case marked both fails under the same
            // name for either size.
            SCOPED_TRACE (juce::String (size == Size::fixed ? "fixed: " : "variable: ") + c.name);
            // Eight slots are more than the four that are filled, so a fixed bank ends in empty
            // slots and its size can be told from that of a variable bank.
            makeLibrary (size == Size::fixed ? 8 : 0);
            fill (*library, {{"A", "B", "", "D"}, {"E"}});
            // Has to follow fill, which clears the unsaved changes at its end.
            core->setDirty (c.dirty, false);
            GesturePanel panel (*core, library.get(), factory.get(), services);
            panel.setSize (200, 400);
            // The preset cases give rows of bank 0, so that bank has to be on show before the
            // gesture.
            ASSERT_EQ (panel.getPresetModel().shownBank, 0);
            int loads = 0;
            // Counts apart from the source preset of the core, so that loading the same preset
            // twice is noticed as well.
            panel.onPresetLoaded = [&] (int, int) { ++loads; };
            // Drops anything logged while the library and the panel were set up, leaving only the
            // lines of the gesture.
            services.log.clear();
            // Replaces the whole script, so that an answer the previous case left unused cannot
            // slip into this one.
            services.answers.assign (c.answers.begin(), c.answers.end());
            // Given to every case, not just the renaming ones: if another gesture were to rename
            // something, "Renamed" would turn up in the names compared below.
            services.names = {juce::String ("Renamed")};

            // The cast gives both arms of the conditional one type, so that the gestures below
            // need not know which list they act on.
            auto& model = c.onBankList ? panel.getBankModel()
                                       : static_cast<zq::ListBoxModelProxy&> (panel.getPresetModel());
            juce::ListBox& list = c.onBankList ? static_cast<juce::ListBox&> (panel.getBankListBox())
                                               : panel.getPresetListBox();
            // The centre of the star lies 10 pixels in from the right edge of the row, at half its
            // height. The other clicks, at x 40, are far to the left of it.
            const auto star = juce::Point<float> ((float)list.getVisibleRowWidth() - 10.0f,
                                                  (float)(list.getRowHeight() / 2));
            const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
            switch (c.gesture)
            {
                case Gesture::doubleClick:
                    model.listBoxItemDoubleClicked (c.row, eventAt (list, left, {40.0f, 5.0f}));
                    break;
                case Gesture::doubleClickOnStar:
                    model.listBoxItemDoubleClicked (c.row, eventAt (list, left, star));
                    break;
                case Gesture::rightDoubleClick:
                    model.listBoxItemDoubleClicked (c.row, eventAt (list, right, {40.0f, 5.0f}));
                    break;
                case Gesture::slowSecondClick:
                    // No mouse event is involved here; the model passed along tells the panel
                    // which of its two lists was clicked.
                    panel.listBoxItemClickedTwiceSlowly (model, c.row);
                    break;
                case Gesture::deleteKey:
                    model.deleteKeyPressed (c.row);
                    break;
                case Gesture::returnKey:
                    model.returnKeyPressed (c.row);
                    break;
            }

            // The whole log is compared, so a surplus question fails just as a missing one does,
            // and the order counts.
            EXPECT_EQ (services.log.joinIntoString ("\n"), c.log);
            const juce::String banks = c.banks != same ? c.banks : "Bank 1,Bank 2";
            const juce::String presets = c.presets != same ? c.presets : "A,B,<empty>,D";
            EXPECT_EQ (bankNames().joinIntoString (","), banks);
            // Joins as many names as the expected text has. "A,<empty>,<empty>,D" takes the first
            // 4 of 8 slots. After the first bank is deleted, bank 0 is the former second one, and
            // only its first name, E, is compared.
            EXPECT_EQ (
                namesOf (0).joinIntoString (",", 0, juce::StringArray::fromTokens (presets, ",", {}).size()),
                presets);
            // Clearing a slot must leave the count at 8, whereas deleting from a variable bank
            // shortens it.
            if (size == Size::fixed && library->getNumBanks() > 0)
            {
                EXPECT_EQ (library->getNumPresets (0), 8) << "a fixed bank keeps its slots";
            }
            EXPECT_EQ (core->getSetup()->getSourcePresetName(), c.loaded);
            // The callback has to come once for a load and not at all otherwise, which includes a
            // load that was answered with No.
            EXPECT_EQ (loads, juce::String (c.loaded).isEmpty() ? 0 : 1);
        }
}

// Paints bank rows into an image and finds the extent of number and name by colour, so no exact
// glyph shapes are needed. Both rows are painted plain and selected.
TEST_F (PanelFixture, BankRowsShowTheirNumberAndNameInTheirColours)
{
    fill (*library, {{"A"}, {"B"}});
    const auto panel = makePanel();
    // Every colour on its own channels, so that anti-aliased ink still tells which text it is.
    panel->setColour (zq::PluginPresetManagerComponent::rowBackgroundColourId, juce::Colour (0, 0, 0));
    panel->setColour (zq::PluginPresetManagerComponent::rowNumberColourId, juce::Colour (255, 0, 0));
    panel->setColour (zq::PluginPresetManagerComponent::rowNameColourId, juce::Colour (0, 255, 0));
    // All three selected colours have blue 64 and all three plain ones blue 0. Blue is therefore
    // the same across a whole row, on text and background alike, and one pixel in the colour of
    // the wrong state is enough to fail.
    panel->setColour (zq::PluginPresetManagerComponent::selectedRowBackgroundColourId,
                      juce::Colour (0, 0, 64));
    panel->setColour (zq::PluginPresetManagerComponent::selectedRowNumberColourId, juce::Colour (255, 0, 64));
    panel->setColour (zq::PluginPresetManagerComponent::selectedRowNameColourId, juce::Colour (0, 255, 64));

    constexpr int width = 200, height = 22;
    for (const int row : {0, 1})
        for (const bool selected : {false, true})
        {
            SCOPED_TRACE (juce::String ("row ") + juce::String (row) + (selected ? " selected" : ""));
            juce::Image image (juce::Image::RGB, width, height, true);
            {
                // The inner block ends the Graphics before any pixel is read, so that the drawing
                // is finished by then.
                juce::Graphics g (image);
                g.setFont (15.0f);
                panel->getBankModel().paintListBoxItem (row, g, width, height, selected);
            }
            const juce::uint8 blue = selected ? 64 : 0;
            // The spans start inverted, left at 200 and right at -1, so the first matching pixel
            // sets both ends. If a text is not painted at all they stay that way, and the bounds
            // below fail.
            int numberLeft = width, numberRight = -1, nameLeft = width, nameRight = -1;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);
                    // Blending rounds by one step at most.
                    ASSERT_NEAR (pixel.getBlue(), blue, 1) << x << "," << y;
                    // An edge pixel half covered by the number has about half the red but still no
                    // green, so it counts as number ink. The name works the same way with green.
                    if (pixel.getRed() > 0 && pixel.getGreen() == 0)
                    {
                        numberLeft = juce::jmin (numberLeft, x);
                        numberRight = juce::jmax (numberRight, x);
                    }
                    else if (pixel.getGreen() > 0 && pixel.getRed() == 0)
                    {
                        nameLeft = juce::jmin (nameLeft, x);
                        nameRight = juce::jmax (nameRight, x);
                    }
                    else
                    {
                        // Reached by pure background, where the sum is 0, and by a pixel with both
                        // red and green, which means that number and name overlap. ASSERT stops at
                        // the first such pixel and so avoids a failure for each one.
                        ASSERT_EQ (pixel.getRed() + pixel.getGreen(), 0) << x << "," << y;
                    }
                }
            // "1." right-aligned in the first 30 pixels; "Bank 1" from 35 on, left-aligned.
            EXPECT_GE (numberLeft, 10);
            EXPECT_LT (numberRight, 30);
            // With the check above, the last ink of the number has to lie from 24 to 29, close to
            // the right edge of its field.
            EXPECT_GE (numberRight, 24);
            EXPECT_GE (nameLeft, 35);
            // Two pixels of leeway allow for the blank edge in front of the first letter.
            EXPECT_LE (nameLeft, 37);
            // Tells left alignment from centring: text centred between 35 and 200 would reach past
            // 117.
            EXPECT_LT (nameRight, 100);
        }
}
