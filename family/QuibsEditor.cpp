/*
 * Keeps the notes on screen in step with the core's current setup and the preferences. Changes
 * arrive as callbacks from the core or the preferences set and lead to one of three actions:
 * rebuilding the notes, switching their visibility or applying the zoom. A rebuild destroys the
 * old components, so a pointer from getScribbleComponent must not be kept across one. The
 * constructor creates no notes itself; they come with the first rebuild.
 */
#include "family/QuibsEditor.h"

#include "family/QuibsDocumentWindowLookAndFeel.h"
#include "family/QuibsPalette.h"
#include "family/QuibsResources.h"
#include "family/QuibsScribbleComponent.h"
#include "framework/plugin/PluginResources.h"

QuibsEditor::PreferencesWindow::PreferencesWindow()
    : juce::DocumentWindow ("Preferences", QuibsPalette::background, juce::DocumentWindow::closeButton, false)
{
    setLookAndFeel (QuibsDocumentWindowLookAndFeel::getInstance());
}

QuibsEditor::PreferencesWindow::~PreferencesWindow()
{
    // The shared look is not owned by the window, so the window lets go of it before its base
    // classes are torn down.
    setLookAndFeel (nullptr);
}

//==============================================================================
QuibsEditor::QuibsEditor (QuibsCore* core, const Options& o)
    : juce::Component ("content")
    , zq::PluginSimpleEditorContent (*core, false, false)
    , options (o)
    , quibsCore (*core)
    , preferences (zq::PluginResources::getInstance()->getPreferences())
{
    setAccessible (false);

    zoomCarer = std::make_unique<zq::PreferencesSet::LambdaPreferenceCarer> (
        *preferences, QuibsResources::userScalePercentPreference);
    zoomCarer->function = [this] { applyZoom_(); };
    zoomCarer->refresh();

    preferences->addListener (this);
    // The cast picks the overload: this class is also a listener of the base core, through its
    // simple content.
    quibsCore.addListener (static_cast<QuibsCoreListener*> (this));
    applyScribbleVisibility_();
}

QuibsEditor::~QuibsEditor()
{
    // Both callbacks are cut off first, so none can reach a half-destroyed editor. The notes were
    // given a reference to this editor and are cleared while it is still whole.
    quibsCore.removeListener (static_cast<QuibsCoreListener*> (this));
    preferences->removeListener (this);
    zoomCarer.reset();
    scribbleComponents.clear();
}

bool QuibsEditor::isShowingScribbles() const
{
    return (bool)preferences->getValue (QuibsResources::showScribblesPreference);
}

QuibsScribbleComponent* QuibsEditor::getScribbleComponent (int scribbleId) const
{
    // Looked up with find because operator[] would insert an empty entry for an unknown id.
    const auto found = scribbleComponents.find (scribbleId);
    return found != scribbleComponents.end() ? found->second.get() : nullptr;
}

void QuibsEditor::rebuildScribbles()
{
    // Cleared before the setup is checked, so a core without a setup shows no leftover notes.
    scribbleComponents.clear();
    auto* setup = quibsCore.getQuibsSetup();
    if (setup == nullptr)
        return;
    // A later note lies over an earlier one, and every note over the panels.
    for (const auto id : setup->getScribbleIds())
    {
        auto note = std::make_unique<QuibsScribbleComponent> (id, *this);
        // Added without being made visible; applyScribbleVisibility_ at the end decides that for
        // the whole set.
        addChildComponent (*note);
        note->refresh();
        scribbleComponents[id] = std::move (note);
    }
    applyScribbleVisibility_();
}

void QuibsEditor::stateLoaded (zq::PluginCore& core, int kind)
{
    zq::PluginSimpleEditorContent::stateLoaded (core, kind);
    rebuildScribbles();
}

void QuibsEditor::update()
{
    rebuildScribbles();
}

void QuibsEditor::preferenceChanged (zq::PreferencesSet&, int id)
{
    if (id == QuibsResources::showScribblesPreference)
        applyScribbleVisibility_();
}

// A stored 300 is shown at 200, a scale of 2.0, and a stored 25 at 50, a scale of 0.5.
void QuibsEditor::applyZoom_()
{
    // The stored value stays as it is; only what is shown is limited.
    const int percent = juce::jlimit (50, 200, (int)preferences->getValue (zoomCarer->id));
    setTransform (juce::AffineTransform::scale ((float)percent / 100.0f));
}

void QuibsEditor::applyScribbleVisibility_()
{
    const bool show = isShowingScribbles();
    for (auto& [id, note] : scribbleComponents)
        note->setVisible (show);
}
