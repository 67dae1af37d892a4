// The fallback editor on a real (virtual) screen: what it draws, and the alert it raises.
#include "framework/plugin/FailedAudioProcessor.h"
#include "framework/plugin/PluginResources.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/WindowShot.h"

#include <gtest/gtest.h>

namespace
{
// Searches the windows on the desktop, where an alert's component name is its title. The pointers
// are not owned and may dangle once the message loop runs again, so callers should ask anew.
std::vector<juce::AlertWindow*> openAlerts (const juce::String& title)
{
    std::vector<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (alert->getName() == title)
                alerts.push_back (alert);
    return alerts;
}

// Cancelling only ends the modal state; the windows disappear while later messages are handled.
// The loop therefore runs until none is left, so an old alert cannot be taken for a new one.
void closeAlerts()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    qmtest::runMessageLoopUntil ([]
                                 { return openAlerts (zq::FailedAudioProcessorEditor::alertTitle).empty(); });
}

// Bounds with both ends included, so a width is right - left + 1. They start inside out, which
// lets the first pixel set all four sides and leaves right at -1 when nothing was found.
struct Extent
{
    int left = std::numeric_limits<int>::max(), right = -1, top = std::numeric_limits<int>::max(),
        bottom = -1;
    bool isEmpty() const { return right < 0; }
};

// Where the light text pixels lie within the rows given.
Extent lightPixels (const juce::Image& image, int firstRow, int endRow)
{
    Extent extent;
    // The end row is excluded. The brightest colour of the gradient, 0xff8e2020, has a brightness
    // of 142 / 255, about 0.56, so a threshold of 0.75 lets the light text through and not the
    // background.
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.75f)
            {
                extent.left = std::min (extent.left, x);
                extent.right = std::max (extent.right, x);
                extent.top = std::min (extent.top, y);
                extent.bottom = std::max (extent.bottom, y);
            }
    return extent;
}

// Allows 8 steps per channel, because the pixels lie one row inside the edge and the gradient is
// already blending there: 142 accepts 134 to 150. Alpha is not compared.
void expectColourNear (juce::Colour actual, juce::uint32 expected, const char* where)
{
    const juce::Colour e (expected);
    EXPECT_NEAR (actual.getRed(), e.getRed(), 8) << where;
    EXPECT_NEAR (actual.getGreen(), e.getGreen(), 8) << where;
    EXPECT_NEAR (actual.getBlue(), e.getBlue(), 8) << where;
}

class FailedEditorOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the editor is created, so the reason is in place whenever the alert asks for
        // it.
        zq::PluginResources::setInitialisationError ("Unable to access this folder:\n/nowhere");
        editor.reset (processor.createEditor());
        editor->setTopLeftPosition (0, 0);
        // Style flags of 0 ask for no title bar or border, so the screenshot can be measured in
        // the editor's own coordinates.
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        // Alerts go first, while the editor that raised them still exists.
        closeAlerts();
        editor.reset();
    }

    // Declared before the editor and so destroyed after it, as an editor refers to its processor.
    zq::FailedAudioProcessor processor{nullptr};
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (FailedEditorOnScreen, DrawsTheFailureOverItsGradient)
{
    ASSERT_EQ (editor->getWidth(), 300);
    ASSERT_EQ (editor->getHeight(), 200);
    // Gives the window time to appear and paint before the screen is grabbed.
    qmtest::runMessageLoopFor (400);
    const auto shot = qmtest::grabWindow (*editor);
    ASSERT_TRUE (shot.isValid()) << "no screenshot";
    ASSERT_EQ (shot.getBounds(), editor->getLocalBounds());

    expectColourNear (shot.getPixelAt (1, 1), 0xff202020, "top of the gradient");
    expectColourNear (shot.getPixelAt (1, 198), 0xff8e2020, "bottom of the gradient");

    // The title fills 90 % of the width, centred, at the bottom of the upper half.
    const auto title = lightPixels (shot, 0, 100);
    ASSERT_FALSE (title.isEmpty());
    // 90 % of 300 pixels is 270; the tolerance covers the blank margins of the outer letters.
    EXPECT_NEAR (title.right - title.left + 1, 270, 8);
    EXPECT_NEAR ((title.left + title.right) / 2, 150, 4);
    EXPECT_GT (title.bottom, 85);
    EXPECT_GT (title.top, 40);

    // The hint starts just below the middle and has the same width.
    const auto hint = lightPixels (shot, 100, 200);
    ASSERT_FALSE (hint.isEmpty());
    // Rows count from the top of the image, so 108 is eight rows below the middle.
    EXPECT_GE (hint.top, 108);
    EXPECT_LT (hint.top, 125);
    EXPECT_NEAR (hint.right - hint.left + 1, 270, 8);
}

TEST_F (FailedEditorOnScreen, ShowsTheReasonOnOpeningAndOnEveryClick)
{
    const auto title = zq::FailedAudioProcessorEditor::alertTitle;
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return !openAlerts (title).empty(); }));
    // Waits on after the first alert, so that a second one would have time to appear and fail the
    // count.
    qmtest::runMessageLoopFor (100);
    const auto alerts = openAlerts (title);
    ASSERT_EQ (alerts.size(), 1u) << "shown once on opening";
    EXPECT_TRUE (alerts.front()->getDescription().contains ("Unable to access this folder:\n/nowhere"));

    closeAlerts();
    // Two rounds show that closing an alert does not use up the click handling.
    for (int click = 1; click <= 2; ++click)
    {
        qmtest::runMessageLoopFor (100);
        const auto centre = editor->getScreenBounds().getCentre();
        // Sends a real pointer click through xdotool, which must be installed and reach the same
        // display. The position is in screen coordinates.
        ASSERT_TRUE (
            qmtest::runCommand ({"xdotool", "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1"}));
        ASSERT_TRUE (qmtest::runMessageLoopUntil ([&] { return !openAlerts (title).empty(); }))
            << "click " << click;
        qmtest::runMessageLoopFor (100);
        EXPECT_EQ (openAlerts (title).size(), 1u) << "click " << click;
        closeAlerts();
    }
}
