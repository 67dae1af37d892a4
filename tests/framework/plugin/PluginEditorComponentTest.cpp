// The editor component around the core's content: whose size wins, and modal states closed.
#include "framework/plugin/PluginEditorComponent.h"

#include "tests/fakes/FakeProduct.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// A working core whose editor content is a plain component of a chosen size.
class ContentCore : public fake::FakeCore
{
public:
    std::unique_ptr<juce::Component> createEditorContent() override
    {
        auto made = std::make_unique<juce::Component> ("content");
        made->setBounds (contentBounds);
        return made;
    }

    Rect contentBounds{0, 0, 300, 150};
};

class PluginEditorComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::control().reset();
        auto made = std::make_unique<ContentCore>();
        made->markConstructed();
        core = made.get();
        processor = zq::PluginCore::handOverToHost (std::move (made));
        ASSERT_EQ (processor.get(), core) << zq::PluginResources::getInitialisationError();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    ContentCore* core = nullptr;
};

TEST_F (PluginEditorComponentTest, TheContentDecidesTheSizeAndTheHostsSizeReachesTheContent)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* component = dynamic_cast<zq::PluginEditorComponent*> (editor.get());
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->getAudioProcessor(), processor.get());
    auto* content = component->getContent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getParentComponent(), component);
    EXPECT_TRUE (content->isVisible());
    EXPECT_EQ (component->getBounds(), Rect (0, 0, 300, 150));

    // The content changes its own size: the editor follows, the content keeps what it chose.
    content->setSize (420, 260);
    EXPECT_EQ (component->getLocalBounds(), Rect (0, 0, 420, 260));
    EXPECT_EQ (content->getBounds(), Rect (0, 0, 420, 260));

    // A host resizes the editor: the content fills it.
    component->setSize (500, 320);
    EXPECT_EQ (content->getBounds(), Rect (0, 0, 500, 320));
    EXPECT_EQ (component->getLocalBounds(), Rect (0, 0, 500, 320));
}

TEST_F (PluginEditorComponentTest, AContentAwayFromTheOriginOrScaledIsMeasuredInTheEditorsCoordinates)
{
    core->contentBounds = {10, 20, 300, 150};
    {
        zq::PluginEditorComponent editor (*core);
        EXPECT_EQ (editor.getLocalBounds(), Rect (0, 0, 310, 170));
        // Sizing itself must not count as a host's resize, which would move the content.
        EXPECT_EQ (editor.getContent()->getBounds(), Rect (10, 20, 300, 150));
    }

    core->contentBounds = {0, 0, 300, 150};
    zq::PluginEditorComponent editor (*core);
    auto* content = editor.getContent();
    content->setTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (editor.getLocalBounds(), Rect (0, 0, 600, 300));
    editor.setSize (800, 400);
    EXPECT_EQ (content->getBounds(), Rect (0, 0, 400, 200));
}

TEST_F (PluginEditorComponentTest, OpenModalStatesCloseWhenTheEditorIsMadeAndWhenItGoes)
{
    auto modalCount = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    juce::Component first, second;

    first.enterModalState (false);
    ASSERT_EQ (modalCount(), 1);
    auto editor = std::make_unique<zq::PluginEditorComponent> (*core);
    qmtest::runMessageLoopUntil ([&] { return modalCount() == 0; }, 2000);
    EXPECT_EQ (modalCount(), 0);

    second.enterModalState (false);
    ASSERT_EQ (modalCount(), 1);
    editor.reset();
    qmtest::runMessageLoopUntil ([&] { return modalCount() == 0; }, 2000);
    EXPECT_EQ (modalCount(), 0);
}
} // namespace
