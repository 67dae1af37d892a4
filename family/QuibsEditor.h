#pragma once

#include "family/QuibsCore.h"
#include "family/QuibsEditorOptions.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/ui/content/PluginSimpleEditorContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace zq::box
{
class Box;
}

class QuibsScribbleComponent;

// The family's editor content, the base of a product's editor: it carries the toolbar's
// options, zooms its whole content by "userScalePercent" (50 to 200 %, as a transform: the
// content keeps its size) and holds one QuibsScribbleComponent per note of the current setup,
// made afresh on every note added or removed, every state load and every update, shown or hidden
// by "showScribbles". A product fills in where the notes live, what they are drawn from and
// which component "Preferences" shows. Message thread.
class QuibsEditor : public juce::Component,
                    public zq::PluginSimpleEditorContent,
                    public QuibsCoreListener,
                    public zq::PreferencesSet::Listener,
                    public juce::MultiTimer
{
public:
    using Options = QuibsEditorOptions;

    // The window a product shows its preferences in: titled "Preferences", a 2-pixel border, a
    // close button that only hides it. Not on the desktop until its owner puts it there.
    class PreferencesWindow : public juce::DocumentWindow
    {
    public:
        PreferencesWindow();
        ~PreferencesWindow() override;

        juce::BorderSize<int> getBorderThickness() override { return juce::BorderSize<int> (2); }
        void closeButtonPressed() override { setVisible (false); }
    };

    QuibsEditor (QuibsCore* core, const Options& options);
    ~QuibsEditor() override;

    // Where notes may go, in the content's coordinates; the whole content unless overridden.
    virtual juce::Rectangle<int> getScribbleArea() { return getLocalBounds(); }
    // The component "Preferences" shows and hides; none: the menu has no such item.
    virtual juce::Component* getPreferencesComponent() { return nullptr; }
    // The box the notes' tape and typeface come from; may be null (notes then draw nothing).
    virtual zq::box::Box* getScribbleBox() = 0;

    bool isShowingScribbles() const;
    void rebuildScribbles();

    QuibsCore& getQuibsCore() const noexcept { return quibsCore; }
    QuibsScribbleComponent* getScribbleComponent (int scribbleId) const;
    int getNumScribbleComponents() const noexcept { return (int)scribbleComponents.size(); }

    const Options options;

    // zq::PluginCore::Listener, through the simple content
    void stateLoaded (zq::PluginCore& core, int kind) override;
    void update() override;
    // QuibsCoreListener
    void scribbleAdded (QuibsCore&, int) override { rebuildScribbles(); }
    void scribbleRemoved (QuibsCore&, int) override { rebuildScribbles(); }
    // zq::PreferencesSet::Listener
    void preferenceChanged (zq::PreferencesSet& set, int id) override;
    // juce::MultiTimer: the timers are the product's; the family starts none.
    void timerCallback (int) override {}

private:
    void applyZoom_();
    void applyScribbleVisibility_();

    QuibsCore& quibsCore;
    zq::PreferencesSet* preferences;
    std::map<int, std::unique_ptr<QuibsScribbleComponent>> scribbleComponents;
    std::unique_ptr<zq::PreferencesSet::LambdaPreferenceCarer> zoomCarer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuibsEditor)
};
