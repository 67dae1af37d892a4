#pragma once

#include "family/QuibsSetup.h"
#include "framework/plugin/PluginAutomation.h"
#include "framework/plugin/PluginCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuibsCore;

// The family core's notifications: A/B slot switches and scribble edits. Called from the last
// added listener to the first; a listener may leave the list during its call.
class QuibsCoreListener
{
public:
    virtual ~QuibsCoreListener() = default;
    virtual void abSlotChanged (QuibsCore&) {}
    virtual void scribbleAdded (QuibsCore&, int /*id*/) {}
    virtual void scribbleRemoved (QuibsCore&, int /*id*/) {}
    virtual void scribbleTextChanged (QuibsCore&, int /*id*/) {}
    virtual void scribbleHeightChanged (QuibsCore&, int /*id*/) {}
    virtual void scribblePositionChanged (QuibsCore&, int /*id*/) {}
};

// The family's plug-in core: the default state and the user's initial state as files in the user
// folder ("default.bin", "initial.bin"), two comparison slots in memory, scribble edits on the
// current setup and the version text. States load in place, without the processor's lock.
// Message thread, except Automation::applyValue.
class QuibsCore : public zq::PluginCore
{
public:
    // The preset name under which the initial state is shown.
    static const char* const initialPresetName;

    // One host-automatable parameter of the current setup, JUCE id "xk" + the parameter id.
    class Automation : public zq::PluginAutomation
    {
    public:
        Automation (QuibsCore& core, const zq::ParameterId& id);

        bool matches (const zq::ParameterId& other) const override { return other == id; }
        void updateFromSetup() override;
        void applyValue (bool changed) override;

    private:
        QuibsCore& core;
        const zq::ParameterId id;
    };

    QuibsCore (const Settings& settings, bool loadFirstPreset);
    ~QuibsCore() override;

    virtual int getBuildNumber() const { return 0; }
    virtual juce::String getBuildId() const { return {}; }

    // Shows slot A or B: the state shown goes into the other slot and the other slot's state is
    // loaded (as a host state, so dirty flag, source preset and tempo source travel with it).
    void selectABSlot (bool slotA, bool notify);
    // Both slots hold the state shown.
    void copyABSlot();
    bool isSlotA() const { return slotAIsCurrent; }

    using zq::PluginCore::addListener;
    using zq::PluginCore::removeListener;
    void addListener (QuibsCoreListener* listener);
    void removeListener (QuibsCoreListener* listener);

    // Scribble edits on the current setup; each real change dirties the state.
    void addScribble (const juce::String& text, int x, int y, bool notify, float height);
    void removeScribble (int id, bool notify);
    void setScribbleText (int id, const juce::String& text, bool notify);
    void setScribbleHeight (int id, float height, bool notify);
    void setScribblePosition (int id, int x, int y, bool notify);

    QuibsSetup* getQuibsSetup() const;

    // The version, then " (App, Intel 64-bit, #" and the build number, with ", " and the build id
    // before ")" when asked for.
    juce::String getVersionText (bool withBuildId);

    const juce::File& getDefaultFile() const { return defaultFile; }
    const juce::File& getInitialFile() const { return initialFile; }

private:
    template <typename Call>
    void callListeners_ (Call&& call);
    void loadFirstPreset_ (zq::PresetManager* presets);

    juce::File defaultFile;
    juce::File initialFile;
    bool slotAIsCurrent = true;
    juce::MemoryBlock otherSlotState;
    std::vector<QuibsCoreListener*> listeners;
};

// Writes the core's preset state (kind 1) to the file through a new file beside it that then
// replaces it, so a failed write leaves the old file whole. When markClean, the state becomes
// clean under that preset name and id and the undo history restarts with the name. Answers an
// error text, empty on success.
juce::String writeStateToFile (zq::PluginCore& core, const juce::File& file, bool markClean,
                               const juce::String& presetName, const juce::String& presetIdText);

// A label "error message": the text in bold 20, white on dark red, with a border of 40, sized to
// the text.
std::unique_ptr<juce::Label> createErrorMessageLabel (const juce::String& text);
