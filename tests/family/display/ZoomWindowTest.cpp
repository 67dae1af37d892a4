/*
 * Checks that the zoom preference resizes the editor component and the window around it while the
 * content keeps its own size, and that closing the preferences window merely hides it. The zoom is
 * written to the shared preferences and reaches the open editor from there, with no direct call on
 * the editor.
 */
#include "family/QuibsEditor.h"
#include "framework/plugin/PluginEditorComponent.h"
#include "tests/family/EditorTestSupport.h"
#include "tests/family/display/DisplayTestSupport.h"

namespace
{
// The desk's core with the family test content in place of the product's editor.
struct ContentCore : Core
{
    std::unique_ptr<juce::Component> createEditorContent() override
    {
        return std::make_unique<familytest::TestEditor> (*this, nullptr);
    }
};

struct ZoomWindowFixture : familytest::WithDisplay, ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (started) << "Xvfb could not be started"; }

    void setZoom (int percent)
    {
        zq::PluginResources::getInstance()->getPreferences()->setValue (
            QuibsResources::userScalePercentPreference, percent, false, true);
    }

    // Members are built in this order and destroyed in reverse: the product is installed before
    // the core exists and outlives it, and the last initialiser calls into the core.
    producttest::InstalledProduct installed;
    ContentCore core;
    // As the product's factory does: the core is then the processor the editor shows. Without it
    // the editor would wrap the fixture's core in a stand-in that owns it and is never deleted.
    const bool marked = (core.markConstructed(), true);
};
} // namespace

TEST_F (ZoomWindowFixture, TheWindowFollowsTheZoomedContent)
{
    // Set before the editor is built, so the first case below, also 125, checks the size it starts
    // with; later cases check changes.
    setZoom (125);
    zq::PluginEditorComponent editorComponent (core);
    juce::DocumentWindow window ("Zoom", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (false);
    // The window does not delete the component, which lives on the stack, and the true makes it
    // follow the component's size.
    window.setContentNonOwned (&editorComponent, true);
    window.setVisible (true);
    const auto border = window.getContentComponentBorder();

    struct Case
    {
        int percent, width, height;
    };
    // Sizes are 900 x 560 times the zoom: 125 % gives 1125 x 700, 50 % gives 450 x 280.
    const Case cases[] = {{125, 1125, 700}, {50, 450, 280}, {200, 1800, 1120}, {100, 900, 560}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        setZoom (c.percent);
        EXPECT_EQ (editorComponent.getContent()->getBounds(), juce::Rectangle<int> (0, 0, 900, 560))
            << "the content keeps its own size";
        EXPECT_EQ (editorComponent.getWidth(), c.width);
        EXPECT_EQ (editorComponent.getHeight(), c.height);
        EXPECT_EQ (window.getWidth(), c.width + border.getLeftAndRight());
        EXPECT_EQ (window.getHeight(), c.height + border.getTopAndBottom());
    }
}

TEST_F (ZoomWindowFixture, PreferencesWindowCloseButtonOnlyHidesIt)
{
    QuibsEditor::PreferencesWindow window;
    EXPECT_EQ (window.getName(), "Preferences");
    EXPECT_FALSE (window.isOnDesktop()) << "its owner puts it on the desktop";
    EXPECT_EQ (window.getBorderThickness(), juce::BorderSize<int> (2));
    juce::Label content ("panel", "settings");
    content.setSize (200, 100);
    window.setContentNonOwned (&content, true);
    window.addToDesktop();
    window.setVisible (true);

    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);
    close->triggerClick();
    // triggerClick() only posts the click, so the window hides once the message loop has run.
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&window] { return !window.isVisible(); }));
    EXPECT_EQ (window.getContentComponent(), &content) << "hidden, not deleted";

    window.setVisible (true);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getContentComponent(), &content);
}
