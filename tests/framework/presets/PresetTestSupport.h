#pragma once

#include "framework/presets/PresetManager.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace presettest
{
inline const juce::String product = "Quib MORVIKET";

/** Runs SQL on the file through the sqlite3 command-line tool; answers its output. */
inline juce::String sqliteCli (const juce::File& db, const juce::String& sql)
{
    juce::ChildProcess process;
    if (!process.start (juce::StringArray{"sqlite3", db.getFullPathName(), sql}))
        return "<cannot start sqlite3>";
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return output.trim();
}

/** The file's bytes. Compare them through their base-64 text: JUCE compares two empty blocks
    with memcmp on null. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** A raw connection of its own, as another program would hold the file. */
struct RawDb
{
    explicit RawDb (const juce::File& file)
    {
        sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawDb() { sqlite3_close (db); }
    bool exec (const juce::String& sql)
    {
        return sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* db = nullptr;
};

/** The library's listener calls and change messages, as texts: "bankMoved 1 3", "pm_bm;1;3". */
struct Recorder : zq::PresetManager::Listener, juce::ActionListener
{
    explicit Recorder (zq::PresetManager& m)
        : manager (m)
    {
        manager.addListener (this);
        manager.addActionListener (this);
    }
    ~Recorder() override
    {
        manager.removeListener (this);
        manager.removeActionListener (this);
    }

    void databaseOpened (zq::PresetManager&) override { calls.add ("databaseOpened"); }
    void databaseClosed (zq::PresetManager&) override { calls.add ("databaseClosed"); }
    void bankInserted (zq::PresetManager&, int b) override { calls.add ("bankInserted " + juce::String (b)); }
    void bankDeleted (zq::PresetManager&, int b) override { calls.add ("bankDeleted " + juce::String (b)); }
    void bankChanged (zq::PresetManager&, int b) override { calls.add ("bankChanged " + juce::String (b)); }
    void bankMoved (zq::PresetManager&, int f, int t) override
    {
        calls.add ("bankMoved " + juce::String (f) + " " + juce::String (t));
    }
    void presetInserted (zq::PresetManager&, int b, int p) override
    {
        calls.add ("presetInserted " + juce::String (b) + " " + juce::String (p));
    }
    void presetDeleted (zq::PresetManager&, int b, int p) override
    {
        calls.add ("presetDeleted " + juce::String (b) + " " + juce::String (p));
    }
    void presetChanged (zq::PresetManager&, int b, int p) override
    {
        calls.add ("presetChanged " + juce::String (b) + " " + juce::String (p));
    }
    void presetMoved (zq::PresetManager&, int b, int f, int t) override
    {
        calls.add ("presetMoved " + juce::String (b) + " " + juce::String (f) + " " + juce::String (t));
    }
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    /** Pumps the message loop until `count` messages arrived; answers them. */
    juce::StringArray waitForMessages (int count)
    {
        qmtest::runMessageLoopUntil ([&] { return messages.size() >= count; });
        return messages;
    }

    void clear()
    {
        calls.clear();
        messages.clear();
    }

    zq::PresetManager& manager;
    juce::StringArray calls, messages;
};

/** A state in JUCE's binary XML form, as the plug-in core stores it. */
juce::MemoryBlock stateContent (const juce::String& marker);

/** The names of the bank's presets, "-" for an empty slot. */
juce::String presetNames (const zq::PresetManager& m, int bank);

/** The banks' names in list order, joined by spaces. */
juce::String bankNames (const zq::PresetManager& m);

/** A new, empty, open read-write library at the file. */
std::unique_ptr<zq::PresetManager> makeLibrary (const juce::File& file, int presetsPerBank);
} // namespace presettest
