#pragma once

#include "family/QuibsPresetCommands.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "product/engine/Core.h"
#include "tests/support/InstalledProduct.h"
#include "tests/support/MessageLoop.h"

#include <deque>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace juce
{
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString ("\n").toStdString() << "]";
}
} // namespace juce

namespace familytest
{
// Answers the preset commands' questions from a script and writes down what was asked:
// "ask <title>|<message>|<yes>|<no>", "show <title>|<message>|<button>", "prompt rename|<text>".
struct ScriptedDialogs : QuibsPresetDialogs
{
    bool askYesNo (const juce::String& title, const juce::String& message, const juce::String& yes,
                   const juce::String& no) override
    {
        asked.add ("ask " + title + "|" + message + "|" + yes + "|" + no);
        return next_() == "yes";
    }
    void showMessage (const juce::String& title, const juce::String& message,
                      const juce::String& button) override
    {
        asked.add ("show " + title + "|" + message + "|" + button);
    }
    // A scripted answer "type:<text>" replaces the field's text and confirms; "cancel" cancels.
    bool runNamePrompt (bool rename, juce::String& text) override
    {
        asked.add (juce::String ("prompt ") + (rename ? "rename" : "new") + "|" + text);
        const auto answer = next_();
        if (!answer.startsWith ("type:"))
            return false;
        text = answer.fromFirstOccurrenceOf ("type:", false, false);
        return true;
    }

    juce::String next_()
    {
        if (answers.empty())
        {
            ADD_FAILURE() << "a question nobody expected: " << asked[asked.size() - 1];
            return "no";
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<juce::String> answers;
    juce::StringArray asked;
};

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
    ScriptedDialogs dialogs;
    QuibsPresetCommands commands{core, &library, index, false, dialogs};
};
} // namespace familytest
