/*
 * Opens a note's text dialog and right-click menu on a real display and checks what they leave in
 * the core's notes. Each test starts from one note, id 1, reading "old". A rebuild replaces the
 * note components, so the tests ask the editor for the note again instead of keeping a reference,
 * and drive the modal windows with key presses.
 */
#include "tests/family/EditorTestSupport.h"
#include "tests/family/display/DisplayTestSupport.h"

using familytest::ModalHand;
using familytest::press;

namespace
{
struct ScribbleDialogsFixture : familytest::WithDisplay, familytest::EditorFixture
{
    void SetUp() override
    {
        ASSERT_TRUE (started) << "Xvfb could not be started";
        editor.addToDesktop (0);
        editor.setVisible (true);
        loadNotes ({{1, "old", 400, 300, 29.5f}});
        // The content's first update rebuilds the notes once more, from the message loop.
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([this] { return editor.updates > 0; }));
    }

    QuibsScribbleComponent& note1() { return *editor.getScribbleComponent (1); }

    // Returns the dialog's own field, which is gone once the dialog is. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    juce::TextEditor& openTextDialog()
    {
        note1().showTextDialog();
        auto* dialog = note1().getTextDialog();
        EXPECT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->isCurrentlyModal());
        auto& field = *dialog->getTextEditor ("scribbleText");
        // Typing starts once the window manager has given the dialog the keyboard.
        EXPECT_TRUE (qmtest::runMessageLoopUntil ([&field] { return field.hasKeyboardFocus (false); }));
        return field;
    }

    void closeTextDialogWith (int keyCode)
    {
        press (*note1().getTextDialog(), keyCode);
        ASSERT_TRUE (qmtest::runMessageLoopUntil (
            [this]
            {
                // Accepting the text may rebuild the notes, so the component is looked up on each
                // pass and a missing one counts as closed.
                auto* c = editor.getScribbleComponent (1);
                return c == nullptr || c->getTextDialog() == nullptr;
            }));
    }
};
} // namespace

TEST_F (ScribbleDialogsFixture, TextDialogTrimsAndKeepsAtMost32Characters)
{
    auto& field = openTextDialog();
    EXPECT_EQ (field.getText(), "old");
    field.selectAll();
    field.insertTextAtCaret (juce::String::repeatedString ("y", 40));
    EXPECT_EQ (field.getText(), juce::String::repeatedString ("y", 32))
        << "the field stops taking characters at 32";

    // A longer text set from elsewhere is still cut, after the spaces at both ends go.
    field.setText ("  " + juce::String::repeatedString ("z", 40) + " ");
    // 43 characters go in: trimming leaves 40, then the cut leaves 32. Cutting first would spend
    // two places on the leading spaces and leave 30.
    closeTextDialogWith (juce::KeyPress::returnKey);
    EXPECT_EQ (note (1).text, juce::String::repeatedString ("z", 32));

    auto& again = openTextDialog();
    again.setText ("   word  ");
    closeTextDialogWith (juce::KeyPress::returnKey);
    EXPECT_EQ (note (1).text, "word");
    EXPECT_EQ (note1().getNaturalBounds().getWidth(), 16 + juce::Font (15.0f).getStringWidth ("word"));

    auto& cancelled = openTextDialog();
    cancelled.setText ("never");
    closeTextDialogWith (juce::KeyPress::escapeKey);
    EXPECT_EQ (note (1).text, "word");
}

TEST_F (ScribbleDialogsFixture, ADialogWhoseNoteWasRebuiltDoesNothing)
{
    auto& field = openTextDialog();
    field.setText ("lost");
    core.addScribble ("other", 100, 100, true, 20.0f); // rebuilds every note, this one included
    ASSERT_NE (editor.getScribbleComponent (1), nullptr);
    EXPECT_EQ (editor.getScribbleComponent (1)->getTextDialog(), nullptr);
    // Callbacks still queued for the vanished dialog get time to run, so a late write of "lost"
    // would show in the last check.
    qmtest::runMessageLoopFor (50);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (note (1).text, "old");
}

TEST_F (ScribbleDialogsFixture, MenuChosenFromTheKeyboardDeletesTheNote)
{
    ModalHand hand ({[] (juce::Component& menu)
                     {
                         // Set Text..., Size, Duplicate, (separator), Delete
                         for (int i = 0; i < 4; ++i)
                             press (menu, juce::KeyPress::downKey);
                         // The first press lands on Set Text... and the separator takes none, so
                         // the fourth is on Delete.
                         press (menu, juce::KeyPress::returnKey);
                     }});
    familytest::Hand right (editor, note1(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    right.release (note1(), note1().getBounds().getCentre());
    // No message loop runs between release() and this check, so the menu has to open and finish
    // inside that call.
    EXPECT_TRUE (hand.finished());
    EXPECT_EQ (editor.getScribbleComponent (1), nullptr);
    EXPECT_TRUE (core.getQuibsSetup()->getScribbleIds().empty());
}

TEST_F (ScribbleDialogsFixture, AStateLoadWhileTheMenuIsOpenLeavesTheDeletedNoteAlone)
{
    ModalHand hand ({[this] (juce::Component&)
                     {
                         // The new note reuses id 1, so a menu result applied by id after the load
                         // would hit the wrong note.
                         loadNotes ({{1, "reloaded", 200, 200, 20.0f}});
                         juce::PopupMenu::dismissAllActiveMenus();
                     }});
    familytest::Hand right (editor, note1(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    right.release (note1(), note1().getBounds().getCentre());
    EXPECT_TRUE (hand.finished());
    EXPECT_EQ (note (1).text, "reloaded");
    EXPECT_EQ (editor.getNumScribbleComponents(), 1);
}
