/*
 * Keeps a processor editor and its content child at matching sizes in both directions: a change of
 * the content resizes the editor, and a resize from outside is passed on to the content. A nesting
 * counter marks the editor's own resizes, so the two directions do not feed each other.
 */
#include "framework/plugin/PluginEditorComponent.h"

#include "framework/plugin/PluginCore.h"
#include "framework/runtime/InterfaceUtilities.h"

namespace zq
{
PluginEditorComponent::PluginEditorComponent (PluginCore& core)
    : juce::AudioProcessorEditor (core.getProcessorForHost())
{
    // A dialog left open by an earlier editor would sit over this one without an owner.
    exitAllModalStates (0);
    content = core.createEditorContent();
    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        sizeToContent_();
        content->addComponentListener (this);
    }
}

PluginEditorComponent::~PluginEditorComponent()
{
    if (content != nullptr)
        content->removeComponentListener (this);
    exitAllModalStates (0);
    content.reset();
}

void PluginEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void PluginEditorComponent::resized()
{
    const bool fromOutside = resizeNesting == 0;
    ++resizeNesting;
    // setBounds() takes the size before the content's transform: at a scale of 2, an editor of 800
    // by 600 gives the content 400 by 300.
    if (fromOutside && content != nullptr)
        content->setBounds (getLocalBounds().transformedBy (content->getTransform().inverted()));
    --resizeNesting;
}

void PluginEditorComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    sizeToContent_();
}

void PluginEditorComponent::sizeToContent_()
{
    ++resizeNesting;
    const auto area = getLocalArea (content.get(), content->getLocalBounds());
    setSize (area.getRight(), area.getBottom());
    --resizeNesting;
}
} // namespace zq
