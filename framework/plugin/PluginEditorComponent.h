#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zq
{
class PluginCore;

// The processor editor that PluginCore::createEditor hands to the host: it holds the core's
// editor content as its one child and keeps the two sizes in step, so the content decides the
// window's size while a host that resizes the editor resizes the content. Message thread.
class PluginEditorComponent : public juce::AudioProcessorEditor, private juce::ComponentListener
{
public:
    explicit PluginEditorComponent (PluginCore& core);
    ~PluginEditorComponent() override;

    juce::Component* getContent() const { return content.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void sizeToContent_();

    std::unique_ptr<juce::Component> content;
    juce::Colour background{0xff000000};
    // Above 0 while the editor changes its own size, so resized() can tell that from a host's.
    int resizeNesting = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorComponent)
};
} // namespace zq
