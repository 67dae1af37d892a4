#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace zq
{
/** The application's user preferences: values addressed by integer ids, each registered with a
    text key and a default, read from memory and kept as JSON texts in an XML properties file
    ("preferences.xml"). Ids are grouped by owner: 0x1000000 up for the framework, 0x2000000 up
    for the family, small integers for the product.

    A stored text that is not JSON, or not of its default's type, reads as the default, so a
    damaged file cannot silently turn a setting off. The file is written whole to a new file
    that then replaces the old one.

    Message thread only: every operation, the save timer and all listener calls. */
class PreferencesSet : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void preferenceChanged (PreferencesSet& set, int id) = 0;
    };

    /** Binds preferences to a target and refreshes it on change; registered with the set for
        its whole life. Owners call refresh() once after building one. */
    class Carer : public Listener
    {
    public:
        explicit Carer (PreferencesSet& set);
        ~Carer() override;

        void preferenceChanged (PreferencesSet& set, int id) override = 0;
        virtual void refresh() { updateFromPreference(); }
        /** Applies the preference's current value to the target. */
        virtual void updateFromPreference() = 0;

        /** True: a change made through the target is saved at once; false: at the next save. */
        bool saveImmediately = false;

    protected:
        int saveDelay_() const { return saveImmediately ? 0 : -1; }

        PreferencesSet& set;
    };

    /** A carer of one preference: refreshes when that id changes, ignores the others. */
    class SinglePreferenceCarer : public Carer
    {
    public:
        SinglePreferenceCarer (PreferencesSet& set, int id);
        void preferenceChanged (PreferencesSet& set, int id) override;

        const int id;
    };

    /** Binds an int preference to a combo box: the selected index, or the selected item id. */
    class ComboBoxCarer : public SinglePreferenceCarer, public juce::ComboBox::Listener
    {
    public:
        ComboBoxCarer (PreferencesSet& set, int id, juce::ComboBox& comboBox);
        ~ComboBoxCarer() override;

        void setUseItemIds (bool shouldUseItemIds) { useItemIds = shouldUseItemIds; }
        void updateFromPreference() override;
        void comboBoxChanged (juce::ComboBox*) override;

    private:
        juce::ComboBox& comboBox;
        bool useItemIds = false;
    };

    /** Binds a preference to a toggle button: `onValue` shows as on, `offValue` as off, any
        other value leaves the button as it is. Replace the values before the first refresh. */
    class SwitchCarer : public SinglePreferenceCarer, public juce::Button::Listener
    {
    public:
        SwitchCarer (PreferencesSet& set, int id, juce::Button& button);
        ~SwitchCarer() override;

        void updateFromPreference() override;
        void buttonClicked (juce::Button*) override;

        juce::var offValue{false};
        juce::var onValue{true};

    private:
        juce::Button& button;
    };

    /** Calls `function` whenever its preference changes (and on refresh). */
    class LambdaPreferenceCarer : public SinglePreferenceCarer
    {
    public:
        using SinglePreferenceCarer::SinglePreferenceCarer;
        void updateFromPreference() override;

        std::function<void()> function;
    };

    //==============================================================================
    PreferencesSet() = default;
    /** Saves, then releases the file. */
    ~PreferencesSet() override;

    /** Registers (or registers again) an id: stores its key and sets the value to the default. */
    void addPreference (int id, const juce::String& key, const juce::var& defaultValue, bool saveNow);

    /** The value of an id; an id never registered gives an empty (void) value. */
    const juce::var& getValue (int id) const;

    /** False, changing nothing, for an unregistered id or an equal value of the same type.
        saveDelayMs 0 saves at once, a positive delay saves when it has passed (a later call
        restarts it), a negative one leaves the value for the next save. Listeners are called
        from the last added to the first; one may remove itself or others meanwhile. */
    bool setValue (int id, const juce::var& value, int saveDelayMs, bool notify);
    bool setValue (int id, const juce::var& value, bool saveNow, bool notify);

    /** The two bool arguments of setValue by name, since a literal 1 would pick the delay one:
        setValue (id, value, saveAtOnce, notifyListeners). */
    static constexpr bool saveAtOnce = true;
    static constexpr bool saveWithTheNextSave = false;
    static constexpr bool notifyListeners = true;
    static constexpr bool withoutNotifying = false;

    /** Attaches the properties file (after saving and releasing the one before); juce::File()
        keeps the values in memory only. */
    void setFile (const juce::File& file);
    /** Reads every registered key the file holds; keys it lacks keep their values. */
    void load();
    /** Writes every registered value; the file is rewritten only when a text changed. */
    void save();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    void timerCallback() override;

    std::map<int, juce::var> values;
    std::map<int, juce::var> defaults;
    std::map<int, juce::String> keys;
    std::unique_ptr<juce::PropertiesFile> file;
    juce::Array<Listener*> listeners;
};
} // namespace zq
