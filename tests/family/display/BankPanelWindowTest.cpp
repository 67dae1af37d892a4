/*
 * Shows the bank panel as a real window on the virtual display and checks its colours from a
 * screenshot, then runs the desktop service's question, prompts and error as real alert windows.
 * The fixture fills a temporary library with two banks and two presets before it creates the
 * panel, and waits until the window shows. The alerts are answered by a ModalHand, which has to
 * exist before the call that opens the window, because that call may not return until the window
 * is closed.
 */
#include "family/BanksAndPresetsPanel.h"
#include "family/QuibsAlertWindowLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PresetListBoxes.h"
#include "framework/ui/dialogs/DesktopServices.h"
#include "product/engine/Core.h"
#include "tests/family/display/DisplayTestSupport.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WindowShot.h"

using familytest::describeAlert;
using familytest::DisplayFixture;
using familytest::ModalHand;
using familytest::press;

namespace
{
struct BankPanelFixture : DisplayFixture
{
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // The file is created at the path the library member was given at construction, so this
        // has to come before open.
        ASSERT_TRUE (zq::PresetManager::createDatabase (folder.file ("library.db")));
        ASSERT_TRUE (library.open (true, false));
        for (const auto* name : {"Alpha", "Beta"})
            ASSERT_TRUE (library.insertBank (library.getNumBanks(), name, {}, false));
        // Both presets go into bank 0, "Alpha", which gives the preset list the two rows that the
        // colour probes count on.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE (library.insertEmptyPreset (0, -1, false));
        panel =
            std::make_unique<BanksAndPresetsPanel> (core, &library, nullptr, zq::DesktopServices::desktop());
        panel->addToDesktop (0);
        panel->setVisible (true);
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([this] { return panel->isShowing(); }));
    }
    // Takes the window down while the library and the core it was given still exist.
    void TearDown() override { panel.reset(); }

    producttest::InstalledProduct installed;
    Core core;
    qmtest::TemporaryFolder folder;
    // Its path comes from folder, so folder has to be declared above it.
    zq::PresetManager library{"Quib MORVIKET", 0, folder.file ("library.db")};
    std::unique_ptr<BanksAndPresetsPanel> panel;
};
} // namespace

TEST_F (BankPanelFixture, ThePanelShowsInTheFamilyDressOnScreen)
{
    // The selected bank row in the accent colour, the other on the button fill, black around.
    juce::Image shot;
    // Showing does not mean painted, so it repaints and grabs until the selected row has its
    // colour, for up to 20 seconds. On a timeout the ASSERT stops the test before the probes read
    // the picture.
    ASSERT_TRUE (qmtest::runMessageLoopUntil (
        [&]
        {
            panel->repaint();
            qmtest::runMessageLoopFor (50);
            shot = qmtest::grabWindow (*panel);
            return shot.isValid() &&
                   shot.getPixelAt (200, 1 + 24 + 12) == juce::Colour (QuibsPalette::accent);
        },
        20000));
    struct Probe
    {
        const char* name;
        int x, y;
        juce::Colour colour;
    };
    // The y values are sums: 1 for the frame, 24 for what lies above the rows, 24 for each row
    // passed, and 12 to reach a row's middle. The first row is thus probed at 37 and the second at
    // 61. Two rows end at 1 + 72 = 73, and 30 below that, at 103, the list must be black.
    const Probe probes[] = {
        {"frame", 0, 0, juce::Colours::black},
        {"between the lists", 247, 100, juce::Colours::black},
        {"selected bank row", 200, 1 + 24 + 12, QuibsPalette::accent},
        {"other bank row", 200, 1 + 48 + 12, QuibsPalette::buttonFill},
        {"bank list below its rows", 200, 1 + 72 + 30, juce::Colours::black},
        {"first preset row", 450, 1 + 24 + 12, QuibsPalette::buttonFill},
        {"preset list below its rows", 450, 1 + 72 + 30, juce::Colours::black},
    };
    for (const auto& p : probes)
        EXPECT_EQ (shot.getPixelAt (p.x, p.y), p.colour) << p.name;
}

TEST_F (BankPanelFixture, QuestionsErrorsAndTheNamePromptRunAsRealWindowsInTheFamilyLook)
{
    auto& services = zq::DesktopServices::desktop();
    auto* parent = panel->presetManagerComponent.alertParent;
    ASSERT_NE (parent, nullptr);

    juce::String seen;
    bool familyLook = false;
    {
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             // Read before the key press, while the window and its look are sure
                             // to exist.
                             seen = describeAlert (modal);
                             familyLook = dynamic_cast<QuibsAlertWindowLookAndFeel*> (
                                              &modal.getLookAndFeel()) != nullptr;
                             press (modal, juce::KeyPress::returnKey);
                         }});
        EXPECT_TRUE (services.ask (parent, "Delete bank", "Sure?", "Yes", "No"));
        EXPECT_TRUE (hand.finished());
        EXPECT_EQ (seen, "Delete bank|Sure?|Yes|No");
        EXPECT_TRUE (familyLook);
    }
    {
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             auto* alert = dynamic_cast<juce::AlertWindow*> (&modal);
                             ASSERT_NE (alert, nullptr);
                             ASSERT_NE (alert->getTextEditor ("name"), nullptr);
                             alert->getTextEditor ("name")->setText ("  typed  ");
                             press (modal, juce::KeyPress::returnKey);
                         }});
        juce::String text ("New bank");
        EXPECT_TRUE (services.promptForText (parent, "New bank", "Enter a name for the new bank", text));
        // The text comes back with its spaces: the service does not trim, so a caller that wants a
        // trimmed name has to do it.
        EXPECT_EQ (text, "  typed  ");
    }
    {
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             seen = describeAlert (modal);
                             press (modal, juce::KeyPress::escapeKey);
                         }});
        juce::String text ("kept");
        EXPECT_FALSE (services.promptForText (parent, "Rename bank", "Enter a new name for the bank", text));
        // Escape must leave the caller's string alone, not just return false.
        EXPECT_EQ (text, "kept");
        EXPECT_EQ (seen, "Rename bank|Enter a new name for the bank|OK|Cancel");
    }
    {
        ModalHand hand ({[&] (juce::Component& modal)
                         {
                             seen = describeAlert (modal);
                             press (modal, juce::KeyPress::returnKey);
                         }});
        services.showError (parent, "Invalid bank",
                            "The clipboard content is not a valid bank for this product");
        // The message loop is run until the window has been answered and closed, so the test does
        // not rely on showError blocking. The hand refers to local variables and has to be done
        // before the block ends.
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return hand.finished(); }));
        EXPECT_EQ (seen, "Invalid bank|The clipboard content is not a valid bank for this product|OK");
    }
}
