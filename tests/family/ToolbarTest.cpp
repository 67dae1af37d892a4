/*
 * Drives the toolbar with an editor, a core and a preset library behind it, while a fake desktop
 * answers its questions from a script and logs them. Tests find the toolbar's children by
 * component name, click them, and then read the outcome from the core, the library, the name index
 * or the painted pixels. The script has to be set before the click that raises the question. Bank
 * mode and the locked library need an editor or start-up of their own, so those two tests build
 * their toolbar themselves.
 */
#include "family/QuibsPalette.h"
#include "family/QuibsToolbar.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/support/MessageLoop.h"

using familytest::EditorFixture;

using familytest::click;

namespace
{
juce::Component& child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return *c;
    // Falling back to the parent keeps the returned reference valid: the test is marked as failed
    // but can run on.
    ADD_FAILURE() << "no child " << name;
    return parent;
}

juce::Button& button (juce::Component& parent, const juce::String& name)
{
    // A cast to a reference throws std::bad_cast when the component found is no button, so a wrong
    // name cannot give a null button.
    return dynamic_cast<juce::Button&> (child (parent, name));
}

struct ToolbarFixture : EditorFixture
{
    ToolbarFixture()
    {
        // The size of the "product" row in the layout tests, so the coordinates used below can be
        // worked out from that row.
        toolbar.setBounds (0, 0, 900, 40);
        toolbar.setDesktop (desktop);
    }

    zq::PresetManager& library() { return *toolbar.getPresetManager(); }
    // Appends to bank 0 a preset holding the core's state at the moment of the call. The ASSERT
    // leaves only this helper, so a test goes on after a failed insert with the failure recorded.
    void addPreset (const juce::String& name)
    {
        zq::PresetData data;
        data.name = name;
        data.productName = library().getProductName();
        core.getStateBinary (data.content, zq::PluginCore::presetState);
        ASSERT_TRUE (library().putPreset (true, 0, -1, data, true));
    }
    // The preset's position as the toolbar's index has it, or -1 for a name that is not listed.
    int slotOf (const juce::String& name)
    {
        const auto& index = toolbar.getPresetNameIndex();
        const auto found = index.find (name);
        return found != index.end() ? found->second : -1;
    }

    // Before the toolbar, which asks through it until it goes.
    qmtest::FakeDesktop desktop;
    QuibsToolbar toolbar{editor};
};
} // namespace

TEST_F (ToolbarFixture, NameIndexFollowsEveryChangeOfTheLibrary)
{
    // Positions count from 0, so the number of presets before the insert is the position the
    // appended one gets. The rename, overwrite and delete below all act on that same position.
    const int count = library().getNumPresets (0);
    addPreset ("Zeta");
    EXPECT_EQ (slotOf ("Zeta"), count) << "insert";
    ASSERT_TRUE (library().renamePreset (0, count, "Alpha", true));
    EXPECT_EQ (slotOf ("Zeta"), -1) << "rename";
    EXPECT_EQ (slotOf ("Alpha"), count);

    zq::PresetData data;
    data.name = "Beta";
    data.productName = library().getProductName();
    core.getStateBinary (data.content, zq::PluginCore::presetState);
    // With false as the first argument the preset at position count is replaced, not added to, so
    // the name it had must leave the index.
    ASSERT_TRUE (library().putPreset (false, 0, count, data, true));
    EXPECT_EQ (slotOf ("Alpha"), -1) << "overwrite";
    EXPECT_EQ (slotOf ("Beta"), count);

    ASSERT_TRUE (library().removePreset (0, count, true));
    EXPECT_EQ (slotOf ("Beta"), -1) << "delete";
    // Compared with an index built afresh from the library, which shows up entries left over from
    // the earlier steps.
    EXPECT_EQ ((int)toolbar.getPresetNameIndex().size(), (int)buildPresetNameIndex (library()).size());
}

TEST_F (ToolbarFixture, AnEmptyLibraryGetsTheBankPresetsOnAFirstStart)
{
    // The banks behind move down as the first one goes, so deleting bank 0 repeatedly empties the
    // library. The ASSERT also ends the loop if a delete fails.
    while (library().getNumBanks() > 0)
        ASSERT_TRUE (library().deleteBank (0, true));
    // The fixture's toolbar was built before the banks were removed; it takes a second one,
    // constructed on the empty library, to see what a start does.
    QuibsToolbar first (editor);
    ASSERT_EQ (library().getNumBanks(), 1);
    EXPECT_EQ (library().getBankName (0), "Presets");
    EXPECT_TRUE (first.getPresetNameIndex().empty());
}

TEST_F (ToolbarFixture, ChildrenSitWhereTheLayoutPutsThemAndTheNameNeverTakesAClick)
{
    EXPECT_EQ (child (toolbar, "burger menu").getBounds(), juce::Rectangle<int> (865, 5, 30, 30));
    EXPECT_EQ (child (toolbar, "saveAsButton").getBounds(), juce::Rectangle<int> (363, 20, 75, 15));
    EXPECT_EQ (child (toolbar, "presetName").getBounds(), juce::Rectangle<int> (122, 5, 210, 30));
    // getComponentAt finds nothing in an invisible component, so the toolbar has to be visible
    // first.
    toolbar.setVisible (true);
    // The label covers x 122 to 332 and the preset button 102 to 362. So 130 lies on both and 350
    // on the button alone, and both points must reach the button.
    EXPECT_EQ (toolbar.getComponentAt (130, 20), &child (toolbar, "openMenuButton")) << "on the name";
    EXPECT_EQ (toolbar.getComponentAt (350, 20), &child (toolbar, "openMenuButton")) << "right of the name";
    EXPECT_EQ (button (toolbar, "saveButton").getButtonText(), "SAVE");
    EXPECT_EQ (button (toolbar, "aButton").getRadioGroupId(), 2563);
}

TEST_F (ToolbarFixture, SaveAndAdjacentButtonsRunTheirCommands)
{
    addPreset ("First");
    addPreset ("zz last");
    core.setSourcePreset ({}, "First", {}, false);
    core.setDirty (false, false);

    // Going back from "First" and then forward must return to it, whichever presets the library
    // holds besides.
    click (button (toolbar, "loadPreviousPresetButton"));
    EXPECT_NE (core.getSetup()->getSourcePresetName(), "First");
    click (button (toolbar, "loadNextPresetButton"));
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "First");
    core.setSourcePreset ({}, "zz last", {}, false);
    click (button (toolbar, "loadNextPresetButton"));
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), toolbar.getPresetNameIndex().begin()->first)
        << "lower case sorts last; next wraps to the first name";

    // With no source name SAVE has to ask for one, which the script answers. The new preset comes
    // last in the bank, at the number of presets less 1.
    core.setSourcePreset ({}, "", {}, false);
    familytest::script (desktop, {"type:Saved here"});
    click (button (toolbar, "saveButton"));
    EXPECT_EQ (slotOf ("Saved here"), library().getNumPresets (0) - 1);
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Saved here");
    EXPECT_EQ (dynamic_cast<juce::Label&> (child (toolbar, "presetName")).getText(), "Saved here");

    familytest::script (desktop, {"cancel"});
    // SAVE AS asks even though the source now has a name. The cancelled prompt is still logged, so
    // its text can be compared.
    click (button (toolbar, "saveAsButton"));
    EXPECT_EQ (desktop.log[desktop.log.size() - 1], familytest::newPrompt ("Saved here"));
}

TEST_F (ToolbarFixture, UndoAndRedoEnableByTheHistory)
{
    auto& undo = button (toolbar, "undoButton");
    auto& redo = button (toolbar, "redoButton");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    // The new value becomes undoable through the addUndoStep that follows, and the buttons are
    // read without running the message loop in between.
    core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), 0.9f, true, nullptr);
    core.addUndoStep ("rec level");
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());

    click (undo);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());
    click (redo);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
    // Enabled buttons alone would not show that redo did anything; the value must be back as well.
    EXPECT_NEAR (core.getSetup()->getParameterNormalisedValue (zq::ParameterId ("rec_level")), 0.9f, 1e-4f);
}

TEST_F (ToolbarFixture, PaintsItsBackgroundTheCurrentSlotAndDisabledButtons)
{
    juce::Image image (juce::Image::ARGB, 900, 40, true);
    {
        juce::Graphics g (image);
        // Paints the toolbar and its children straight into the image, so no window is needed. The
        // Graphics ends with its block, before pixels are read.
        toolbar.paintEntireComponent (g, true);
    }
    struct Probe
    {
        const char* name;
        int x, y;
        juce::Colour colour;
    };
    // The button probes lie 2 pixels inside the top left corner, clear of the caption: 443 + 2 =
    // 445 and 5 + 2 = 7. The background ones lie in the gap from 35 to 40 and below the buttons'
    // lower edge at 35.
    const Probe probes[] = {
        {"background between power and previous", 37, 20, QuibsPalette::background},
        {"background below the buttons", 450, 38, QuibsPalette::background},
        {"A is on", 445, 7, QuibsPalette::accent},
        {"B is off", 507, 7, QuibsPalette::buttonFill},
        {"undo is disabled", 542, 7, QuibsPalette::buttonFillDisabled},
    };
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y), p.colour) << p.name;
}

TEST_F (EditorFixture, BankModeHasNoSaveAsAndNoNameIndex)
{
    auto options = QuibsEditor::Options();
    options.bankMode = true;
    struct Editor : QuibsEditor
    {
        Editor (QuibsCore& c, const Options& o)
            : QuibsEditor (&c, o)
        {
        }
        zq::box::Box* getScribbleBox() override { return nullptr; }
    } bankEditor (core, options);
    QuibsToolbar toolbar (bankEditor);
    toolbar.setBounds (0, 0, 900, 40);
    EXPECT_FALSE (child (toolbar, "saveButton").getBounds().isEmpty());
    EXPECT_EQ (child (toolbar, "saveButton").getHeight(), 30);
    // Searched by hand because child() reports a failure for a name it cannot find, and here not
    // finding it is the point.
    for (auto* c : toolbar.getChildren())
        EXPECT_NE (c->getName(), "saveAsButton");
    EXPECT_TRUE (toolbar.getPresetNameIndex().empty());
}

TEST (ToolbarLibrary, ALibraryLockedAtStartIsOpenedAtTheNextPresetCommand)
{
    producttest::InstalledProduct installed;
    const auto userFile = installed.userFolder().getChildFile ("presets.db");
    {
        // The block closes this core again before the lock is taken, leaving a finished user
        // library on the disk.
        Core first; // the user library is made from the factory one
    }
    ASSERT_TRUE (userFile.existsAsFile());
    auto lock = std::make_unique<familytest::OtherProgramLock> (userFile);

    // The start-up alert is noted, not shown.
    juce::StringArray startAlerts;
    zq::PluginSimpleEditorContent::forgetShownAlerts();
    zq::PluginSimpleEditorContent::setAlertPresenter ([&] (const juce::String&, const juce::String& message,
                                                           juce::Component*) { startAlerts.add (message); });
    // The presenter is static and refers to startAlerts. Being declared after that list, this is
    // destroyed before it, and it also runs when an ASSERT leaves the test early.
    struct PresenterReset
    {
        ~PresenterReset() { zq::PluginSimpleEditorContent::setAlertPresenter ({}); }
    } presenterReset;

    Core core;
    familytest::TestEditor editor (core, nullptr);
    qmtest::FakeDesktop desktop;
    QuibsToolbar toolbar (editor);
    toolbar.setDesktop (desktop);
    auto& library = *toolbar.getPresetManager();
    ASSERT_FALSE (library.isOpen());
    // Makes the core dirty, so that the flag tells a stored preset from a failed save further
    // down.
    core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), 0.3f, true, nullptr);
    ASSERT_TRUE (core.isDirty());

    // Still locked: the save is told, and nothing is stored.
    familytest::script (desktop, {"type:Tape"});
    click (button (toolbar, "saveAsButton"));
    // Two entries: the name prompt, then the error.
    ASSERT_EQ (desktop.log.size(), 2);
    EXPECT_EQ (desktop.log[1],
               "show Save error|The preset library could not be written: another program is using it.|OK");
    EXPECT_TRUE (core.isDirty());

    lock.reset();

    // Released: the next command opens it, and the menu's index shows what it holds.
    desktop.log.clear();
    familytest::script (desktop, {"type:Tape"});
    click (button (toolbar, "saveAsButton"));
    // Only the prompt this time; an error would have added a second entry.
    EXPECT_EQ (desktop.log.size(), 1) << desktop.log.joinIntoString ("\n");
    ASSERT_TRUE (library.isOpen());
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Tape");
    EXPECT_EQ (toolbar.getPresetNameIndex().count ("Tape"), 1u);
    EXPECT_GT (toolbar.getPresetNameIndex().size(), 1u) << "the factory presets are listed too";
    // Comparing the whole list shows that the alert came exactly once, and that the failed save
    // reported through the desktop instead.
    EXPECT_EQ (startAlerts, juce::StringArray ("The database of presets is in use by another program:\n" +
                                               userFile.getFullPathName() +
                                               "\n\nIt will be opened again when it is next needed."));
}
