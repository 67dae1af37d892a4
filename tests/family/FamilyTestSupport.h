#pragma once

#include "family/QuibsPresetAlerts.h"
#include "family/QuibsPresetCommands.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "product/engine/Core.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace juce
{
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString ("\n").toStdString() << "]";
}
} // namespace juce

namespace familytest
{
// Scripts the desktop's answers in the order the preset commands ask: "yes" and "no" answer the
// questions, "type:<text>" replaces the name prompt's text and confirms, "cancel" cancels it.
// Replaces what was scripted before.
inline void script (qmtest::FakeDesktop& desktop, const std::vector<juce::String>& answers)
{
    desktop.answers.clear();
    desktop.names.clear();
    for (const auto& answer : answers)
    {
        if (answer.startsWith ("type:"))
            desktop.names.push_back (answer.fromFirstOccurrenceOf ("type:", false, false));
        else if (answer == "cancel")
            desktop.names.push_back (std::nullopt);
        else
            desktop.answers.push_back (answer == "yes");
    }
}

// What the desktop writes down for the toolbar's name prompt showing `text`.
inline juce::String newPrompt (const juce::String& text)
{
    return "prompt New preset|Enter the name for the new preset|" + text;
}
inline juce::String renamePrompt (const juce::String& text)
{
    return "prompt Rename preset|Enter a new name for the preset|" + text;
}

// Another program's connection holding the library's write lock, as the sqlite3 shell does
// with BEGIN EXCLUSIVE, until released.
struct OtherProgramLock
{
    explicit OtherProgramLock (const juce::File& file)
    {
        EXPECT_EQ (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr),
                   SQLITE_OK);
        EXPECT_EQ (sqlite3_exec (db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherProgramLock() { release(); }
    void release()
    {
        if (db == nullptr)
            return;
        sqlite3_exec (db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close (db);
        db = nullptr;
    }
    sqlite3* db = nullptr;
};

// A click as the user makes it: through the button's own asynchronous click, the button's own
// click handler included.
inline void click (juce::Button& button)
{
    int clicks = 0;
    auto handler = button.onClick;
    button.onClick = [&]
    {
        ++clicks;
        if (handler)
            handler();
    };
    button.triggerClick();
    EXPECT_TRUE (qmtest::runMessageLoopUntil ([&clicks] { return clicks > 0; }));
    button.onClick = handler;
}

// A desk core on freshly installed data, and a library of its own on a temporary file with one
// bank "Presets", whose name index follows every change as the toolbar's does.
struct CommandsFixture : ::testing::Test, zq::PresetManager::Listener
{
    CommandsFixture()
    {
        EXPECT_TRUE (zq::PresetManager::createDatabase (folder.file ("library.db")));
        EXPECT_TRUE (library.open (true, false));
        EXPECT_TRUE (library.insertBank (0, "Presets", {}, false));
        library.addListener (this);
    }
    ~CommandsFixture() override { library.removeListener (this); }

    void presetInserted (zq::PresetManager&, int, int) override { index = buildPresetNameIndex (library); }
    void presetDeleted (zq::PresetManager&, int, int) override { index = buildPresetNameIndex (library); }
    void presetChanged (zq::PresetManager&, int, int) override { index = buildPresetNameIndex (library); }

    // Appends a preset holding the core's current state.
    void addPreset (const juce::String& name)
    {
        zq::PresetData data;
        data.name = name;
        data.productName = library.getProductName();
        core.getStateBinary (data.content, zq::PluginCore::presetState);
        ASSERT_TRUE (library.putPreset (true, 0, -1, data, true));
    }
    void addEmptySlot() { ASSERT_TRUE (library.insertEmptyPreset (0, -1, true)); }

    juce::StringArray presetNames() const
    {
        juce::StringArray names;
        for (int slot = 0; slot < library.getNumPresets (0); ++slot)
            names.add (library.isPresetEmpty (0, slot) ? "<empty>" : library.getPresetName (0, slot));
        return names;
    }

    const juce::String& sourceName() const { return core.getSetup()->getSourcePresetName(); }
    void setPreference (int id, const juce::var& value)
    {
        zq::PluginResources::getInstance()->getPreferences()->setValue (id, value, false, true);
    }
    // Moves a parameter so the state differs from its source.
    void touch (float value = 0.3f)
    {
        core.setParameterNormalisedValue (zq::ParameterId ("rec_level"), value, true, nullptr);
    }

    producttest::InstalledProduct installed;
    Core core;
    qmtest::TemporaryFolder folder;
    zq::PresetManager library{"Quib MORVIKET", 0, folder.file ("library.db")};
    QuibsPresetNameIndex index;
    qmtest::FakeDesktop desktop;
    juce::Component content;
    QuibsPresetAlerts alerts{content, nullptr, desktop};
    QuibsPresetCommands commands{core, &library, index, false, alerts};
};
} // namespace familytest
