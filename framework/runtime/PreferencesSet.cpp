/*
 * Keeps preference values in maps by id and moves them to and from a properties file as JSON
 * texts. setValue stores a value, saves it at once, after a delay or with the next save, and then
 * tells the listeners. Among these are the carers, which bring a combo box, a button or a function
 * up to date; a user's change to the box or button goes back through setValue. Register the
 * preferences and attach the file before calling load, which goes through the registered keys and
 * tells no listener.
 */
#include "framework/runtime/PreferencesSet.h"

#include <algorithm>
#include <optional>

namespace zq
{
namespace
{
// Whether a number in the text has more digits in a row than JUCE's parser can gather in a
// 64-bit int without overflowing. No preference holds such a number; strings are skipped.
bool hasOverlongNumber (const juce::String& text)
{
    // An 18-digit number fits in 64 bits, but nineteen nines would pass the maximum of about
    // 9.22e18.
    constexpr int maximumDigits = 18;
    bool inString = false;
    int digits = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (c == '\\')
            {
                // Skips the escaped character, so \" does not end the string; a backslash at the
                // very end stops the scan before it steps past the terminator.
                if ((++p).isEmpty())
                    break;
            }
            else if (c == '"')
                inString = false;
            continue;
        }
        inString = c == '"';
        // Any other character restarts the count: 123.456 gives two runs of three, not one of six.
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > maximumDigits)
            return true;
    }
    return false;
}

// One JSON value of any kind, or nothing when the text holds anything else. Wrapped in an array
// so that the parser also refuses what follows a valid start ("1abc").
std::optional<juce::var> parseJsonValue (const juce::String& text)
{
    if (hasOverlongNumber (text))
        return std::nullopt;
    juce::var wrapped;
    // The size check refuses an empty text, which gives no element, and "1,2", which gives two.
    if (!juce::JSON::parse ("[" + text + "]", wrapped).wasOk() || !wrapped.isArray() || wrapped.size() != 1)
        return std::nullopt;
    return wrapped[0];
}

// Whether a value read from the file may stand in for a preference with this default.
bool fitsDefault (const juce::var& value, const juce::var& defaultValue)
{
    if (defaultValue.isVoid())
        return true;
    if (defaultValue.isBool())
        return value.isBool();
    // JUCE's parser returns an int when the number fits in 32 bits and an int64 otherwise, so
    // 3000000000 is refused here, while an int64 default has to accept both.
    if (defaultValue.isInt())
        return value.isInt();
    if (defaultValue.isInt64())
        return value.isInt() || value.isInt64();
    if (defaultValue.isDouble())
        return value.isInt() || value.isInt64() || value.isDouble();
    if (defaultValue.isString())
        return value.isString();
    if (defaultValue.isArray())
        return value.isArray();
    if (defaultValue.isObject())
        return value.isObject();
    return false;
}
} // namespace

//==============================================================================
PreferencesSet::Carer::Carer (PreferencesSet& owner)
    : set (owner)
{
    // The set keeps a plain pointer to the carer and the carer a reference to the set, so the set
    // must outlive it.
    set.addListener (this);
}

PreferencesSet::Carer::~Carer()
{
    set.removeListener (this);
}

PreferencesSet::SinglePreferenceCarer::SinglePreferenceCarer (PreferencesSet& owner, int preferenceId)
    : Carer (owner)
    , id (preferenceId)
{
}

void PreferencesSet::SinglePreferenceCarer::preferenceChanged (PreferencesSet&, int changedId)
{
    if (changedId == id)
        refresh();
}

PreferencesSet::ComboBoxCarer::ComboBoxCarer (PreferencesSet& owner, int preferenceId, juce::ComboBox& box)
    : SinglePreferenceCarer (owner, preferenceId)
    , comboBox (box)
{
    comboBox.addListener (this);
}

PreferencesSet::ComboBoxCarer::~ComboBoxCarer()
{
    comboBox.removeListener (this);
}

void PreferencesSet::ComboBoxCarer::updateFromPreference()
{
    const int value = set.getValue (id);
    // Silent, because a notification would reach comboBoxChanged and write the value back.
    if (useItemIds)
        comboBox.setSelectedId (value, juce::dontSendNotification);
    else
        comboBox.setSelectedItemIndex (value, juce::dontSendNotification);
}

void PreferencesSet::ComboBoxCarer::comboBoxChanged (juce::ComboBox*)
{
    const int value = useItemIds ? comboBox.getSelectedId() : comboBox.getSelectedItemIndex();
    set.setValue (id, value, saveDelay_(), notifyListeners);
}

PreferencesSet::SwitchCarer::SwitchCarer (PreferencesSet& owner, int preferenceId, juce::Button& toggle)
    : SinglePreferenceCarer (owner, preferenceId)
    , button (toggle)
{
    button.addListener (this);
}

PreferencesSet::SwitchCarer::~SwitchCarer()
{
    button.removeListener (this);
}

void PreferencesSet::SwitchCarer::updateFromPreference()
{
    // Loose equality on purpose: a stored int 1 shows a switch whose on value is true as on.
    const auto& value = set.getValue (id);
    if (value == onValue)
        button.setToggleState (true, juce::dontSendNotification);
    else if (value == offValue)
        button.setToggleState (false, juce::dontSendNotification);
}

void PreferencesSet::SwitchCarer::buttonClicked (juce::Button*)
{
    set.setValue (id, button.getToggleState() ? onValue : offValue, saveDelay_(), notifyListeners);
}

void PreferencesSet::LambdaPreferenceCarer::updateFromPreference()
{
    if (function)
        function();
}

//==============================================================================
PreferencesSet::~PreferencesSet()
{
    // Also carries out a delayed save that is still waiting, while the file is attached.
    save();
    file.reset();
}

void PreferencesSet::addPreference (int id, const juce::String& key, const juce::var& defaultValue,
                                    bool saveNow)
{
    keys[id] = key;
    // Registering an id again drops its current value, so load has to come after this.
    values[id] = defaultValue;
    defaults[id] = defaultValue;
    if (saveNow)
        save();
}

const juce::var& PreferencesSet::getValue (int id) const
{
    static const juce::var empty;
    const auto found = values.find (id);
    return found != values.end() ? found->second : empty;
}

bool PreferencesSet::setValue (int id, const juce::var& value, int saveDelayMs, bool notify)
{
    // The values, the timer and the listeners are the message thread's alone.
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = values.find (id);
    // The type counts: true stored over an int 1 is a change, although == finds them equal.
    if (found == values.end() || found->second.equalsWithSameType (value))
        return false;

    found->second = value;

    // A negative delay takes neither branch and leaves a running timer alone; that timer's save
    // then includes this value.
    if (saveDelayMs == 0)
        save();
    else if (saveDelayMs > 0)
        startTimer (saveDelayMs);

    if (notify)
        for (int i = listeners.size(); --i >= 0;)
        {
            listeners.getUnchecked (i)->preferenceChanged (*this, id);
            // Keeps the index inside a list that shrank during the call: if the listener at 2 of
            // three removes two, i becomes 1 and the next call goes to 0.
            i = std::min (i, listeners.size());
        }
    return true;
}

bool PreferencesSet::setValue (int id, const juce::var& value, bool saveNow, bool notify)
{
    return setValue (id, value, saveNow ? 0 : -1, notify);
}

void PreferencesSet::setFile (const juce::File& newFile)
{
    if (file != nullptr)
    {
        file->saveIfNeeded();
        file.reset();
    }
    if (newFile == juce::File())
        return;

    juce::PropertiesFile::Options options;
    // Negative turns off the properties file's own delayed saving, so the timing stays with this
    // class.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    file = std::make_unique<juce::PropertiesFile> (newFile, options);
}

void PreferencesSet::load()
{
    if (file == nullptr)
        return;

    for (const auto& [id, key] : keys)
    {
        if (!file->containsKey (key))
            continue;

        const auto parsed = parseJsonValue (file->getValue (key));
        const auto& defaultValue = defaults[id];
        // With an int default of 5, the text "7" gives 7, while "true" or a damaged text gives 5,
        // whatever the value was before.
        values[id] = parsed.has_value() && fitsDefault (*parsed, defaultValue) ? *parsed : defaultValue;
    }
}

void PreferencesSet::save()
{
    // Everything is written below, so a pending delayed save has nothing left to do.
    stopTimer();
    if (file == nullptr)
        return;

    for (const auto& [id, value] : values)
        if (const auto key = keys.find (id); key != keys.end())
            file->setValue (key->second, juce::JSON::toString (value, false, 15));

    // The properties file writes a new file and renames it over the old one.
    file->saveIfNeeded();
}

void PreferencesSet::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void PreferencesSet::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void PreferencesSet::timerCallback()
{
    // The timer would repeat, but save stops it, so each delay leads to one save.
    save();
}
} // namespace zq
