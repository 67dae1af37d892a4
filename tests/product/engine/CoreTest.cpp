/*
 * Runs whole cores against an installed product's system and user folders and checks what they do
 * at start, with state, with presets and with audio. Starting a core already writes to the user
 * folder, so each test sets up its installation first and arranges files with that in mind. The
 * tests then read back parameters, undo steps, listener calls or the bytes on disk. State goes
 * round as a binary block, either as kind 1 for presets and files or as kind 0 for the host, and
 * the two differ in whether they carry the power switch.
 */
#include "product/engine/Core.h"

#include "framework/plugin/FailedAudioProcessor.h"
#include "framework/plugin/PluginResources.h"
#include "framework/plugin/PluginSetup.h"
#include "framework/presets/PresetManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/InstalledProduct.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// Gives the value in the parameter's own unit, while the setter below takes 0 to 1. Rec level runs
// from -24 to 24 dB, so setting 0.75 reads back as 12.
float valueOf (zq::PluginCore& core, const char* id)
{
    return core.getSetup()->getParameter (zq::ParameterId (id))->getUserValue();
}

void setNormalised (zq::PluginCore& core, const char* id, float value)
{
    core.setParameterNormalisedValue (zq::ParameterId (id), value, true, nullptr);
}

// A file that can't be read gives an empty block and no failure, so a test that depends on the
// content has to check for that itself.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// The user folder's files, hidden ones included, so that leftovers of a write show.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());
    // A directory has no fixed order, so the names are sorted.
    names.sort (false);
    return names;
}

// Packs four characters into a number with the first in the highest byte: "jcaa" becomes
// 0x6a636161.
juce::int32 code (const char* text)
{
    return (juce::int32)juce::ByteOrder::bigEndianInt (text);
}

// Writes each notification down as text, so that one comparison checks which calls came, for which
// scribble and in what order. The tests declare it after the core, so it is destroyed first and
// has to be removed from the core before the test ends.
struct Listener : QuibsCoreListener
{
    void abSlotChanged (QuibsCore&) override { calls.add ("ab"); }
    void scribbleAdded (QuibsCore&, int id) override { calls.add ("added " + juce::String (id)); }
    void scribbleRemoved (QuibsCore&, int id) override { calls.add ("removed " + juce::String (id)); }
    void scribbleTextChanged (QuibsCore&, int id) override { calls.add ("text " + juce::String (id)); }
    void scribbleHeightChanged (QuibsCore&, int id) override { calls.add ("height " + juce::String (id)); }
    void scribblePositionChanged (QuibsCore&, int id) override
    {
        calls.add ("position " + juce::String (id));
    }
    juce::StringArray calls;
};

// A kind-1 state whose rec level differs from the default, made by a core of its own.
juce::MemoryBlock presetStateWithRecLevel (float normalised)
{
    // This core starts on the current user folder and writes its files there. Callers therefore
    // ask for the state before they put their own files in place.
    Core core;
    setNormalised (core, "rec_level", normalised);
    juce::MemoryBlock state;
    core.writeStateBinary (state, zq::PluginCore::presetState);
    return state;
}
} // namespace

// Each case arranges the user folder as an earlier run may have left it, starts a core and checks
// the folder, the error output and the state loaded. Whatever it finds, the start must end with a
// usable setup, a clean dirty flag and a single undo step.
TEST (Core, StartUpFileMatrix)
{
    // What stands at the name "initial.bin" when the core under test starts.
    enum class Initial
    {
        missing,
        empty,
        damaged,
        folder,
        present
    };
    struct Case
    {
        const char* name;
        Initial initial;
        bool defaultBefore;      // a stale "default.bin" is there already
        bool abandonedTemporary; // a start was killed while writing "default.bin"
    };
    const Case cases[] = {
        {"first start", Initial::missing, false, false},
        {"initial missing, stale default", Initial::missing, true, true},
        {"initial empty", Initial::empty, false, false},
        {"initial damaged", Initial::damaged, false, true},
        {"a folder in the place of initial", Initial::folder, false, false},
        {"initial present", Initial::present, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new installation for each case, so that no file carries over from the one before.
        producttest::InstalledProduct installed;
        const auto defaultFile = installed.userFolder().getChildFile ("default.bin");
        const auto initialFile = installed.userFolder().getChildFile ("initial.bin");
        // The leading dot and the ".tmp" ending give it the form of a temporary file made while
        // "default.bin" is written.
        const auto abandoned = installed.userFolder().getChildFile (".default.bin.5eed0001.tmp");
        {
            // A first core makes the folders; its files are replaced below.
            Core first;
            ASSERT_NE (first.getSetup(), nullptr) << zq::PluginResources::getInitialisationError();
            const auto changed = presetStateWithRecLevel (0.8f);
            // Both files exist by now, written by the first core and by the one that made the
            // changed state, so they go before the case's own are set up.
            defaultFile.deleteFile();
            initialFile.deleteFile();
            if (c.defaultBefore)
                defaultFile.replaceWithData (changed.getData(), changed.getSize());
            if (c.abandonedTemporary)
                abandoned.replaceWithData (changed.getData(), changed.getSize() / 2);
            switch (c.initial)
            {
                case Initial::empty:
                    initialFile.create(); // replaceWithData would delete an empty file
                    break;
                case Initial::damaged:
                    // Half of a valid state, as a write that was cut off would leave it.
                    initialFile.replaceWithData (changed.getData(), changed.getSize() / 2);
                    break;
                case Initial::folder:
                    initialFile.createDirectory();
                    break;
                case Initial::present:
                    initialFile.replaceWithData (changed.getData(), changed.getSize());
                    break;
                case Initial::missing:
                    break;
            }
        }

        // Only the start is captured; the cores that prepared the folder have already gone.
        testing::internal::CaptureStderr();
        Core core;
        const auto errors = testing::internal::GetCapturedStderr();
        ASSERT_NE (core.getSetup(), nullptr);
        EXPECT_FALSE (core.isDirty());
        ASSERT_EQ (core.getUndoHistory().getNumSteps(), 1);
        EXPECT_EQ (core.getUndoHistory().getStepName (0), "Initial Preset");

        // "default.bin" always holds a fresh setup's state.
        const auto defaultBytes = bytesOf (defaultFile);
        // Both files are read before the next core starts, since that start writes to the same
        // folder and would hide what this one left.
        const auto initialBytes = bytesOf (initialFile);
        {
            Core check; // writes "default.bin" again
            // The stale file held a rec level of 14.4 dB, so reading 0 here shows that the start
            // replaced it and didn't keep it.
            ASSERT_EQ (check.setState (defaultBytes.getData(), (int)defaultBytes.getSize(), 1), "");
            EXPECT_EQ (valueOf (check, "rec_level"), 0.0f);
        }

        // An initial state no start could load is set aside, said so, and made anew.
        const bool setAside =
            c.initial == Initial::empty || c.initial == Initial::damaged || c.initial == Initial::folder;
        const auto damaged = installed.userFolder().getChildFile ("initial.bin.damaged");
        // This also holds for the folder case, where the folder itself is moved to the new name.
        EXPECT_EQ (damaged.exists(), setAside);
        if (setAside)
            EXPECT_EQ (errors,
                       "Set aside the damaged \"initial.bin\" as \"" + damaged.getFullPathName() + "\"\n");
        else
            EXPECT_EQ (errors, "");

        if (c.initial == Initial::present)
        {
            EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Initial Preset");
            // The changed state was made with 0.8, and -24 + 0.8 * 48 = 14.4 dB; the default would
            // read 0.
            EXPECT_NEAR (valueOf (core, "rec_level"), 14.4f, 1e-3f);
        }
        else
        {
            // A new initial state is the same, byte for byte, as the default state written in the
            // same start.
            EXPECT_EQ (initialBytes, defaultBytes);
            EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Initial Preset");
            EXPECT_EQ (valueOf (core, "rec_level"), 0.0f);
        }
        EXPECT_FALSE (abandoned.exists()) << "what a killed start left is removed";
        // Only these names may remain, so a temporary file under any other name fails too. A
        // folder that was set aside doesn't show up here, as only files are listed.
        for (const auto& name : filesIn (installed.userFolder()))
            EXPECT_TRUE (name == "default.bin" || name == "initial.bin" || name == "presets.db" ||
                         name == "preferences.xml" || (setAside && name == "initial.bin.damaged"))
                << name;
    }
}

// A reader that opened a state file before it is written again (here it holds the old file by a
// second name) keeps seeing the old state whole: the new one is written beside it and renamed.
TEST (Core, StateFilesAreReplacedWholeUnderReaders)
{
    producttest::InstalledProduct installed;
    // Made before the loop puts its files in place, because the helper's own core writes to this
    // folder.
    const auto changed = presetStateWithRecLevel (0.8f);
    for (const auto* name : {"default.bin", "initial.bin"})
    {
        SCOPED_TRACE (name);
        const auto file = installed.userFolder().getChildFile (name);
        const auto held = installed.userFolder().getChildFile ("held");
        ASSERT_TRUE (file.replaceWithData (changed.getData(), changed.getSize()));
        // A hard link is a second name for the same file content. Writing into the file in place
        // would change what "held" shows; renaming a new file over the name leaves it alone.
        ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), held.getFullPathName().toRawUTF8()), 0);

        Core core; // writes "default.bin"
        if (file.getFileName() == "initial.bin")
        {
            // Starting the core loads this file but doesn't rewrite it, so it needs a write of its
            // own. The level 0.2 differs from the 0.8 in the old file, which makes the two states
            // distinguishable.
            setNormalised (core, "rec_level", 0.2f);
            ASSERT_EQ (writeStateToFile (core, file, true, "Initial Preset", ""), "");
        }

        EXPECT_EQ (bytesOf (held), changed);
        const auto now = bytesOf (file);
        EXPECT_NE (now, changed);
        EXPECT_EQ (core.setState (now.getData(), (int)now.getSize(), 1), "");
        // The next round links to the same name, and link() fails if it exists.
        held.deleteFile();
    }
}

// "initial.bin" goes in place by a hard link, which refuses a name that exists: a file another
// process made between the check and the copy stays. A link to a file not yet written stands for
// it here (it does not count as existing, yet holds the name).
TEST (Core, TheInitialStateNeverReplacesAFileAnotherProcessMade)
{
    producttest::InstalledProduct installed;
    {
        // Starting a core once makes the user folder and its files; it's gone before the link is
        // set up.
        Core first;
    }
    const auto initialFile = installed.userFolder().getChildFile ("initial.bin");
    ASSERT_TRUE (initialFile.deleteFile());
    const auto notYetWritten = installed.userFolder().getChildFile ("being written");
    // The link stands at "initial.bin" and points to the file that doesn't exist.
    ASSERT_TRUE (notYetWritten.createSymbolicLink (initialFile, true));
    // The existence check follows the link and finds nothing, so the start below goes the way of a
    // missing initial state and tries to put one in place.
    ASSERT_FALSE (initialFile.exists());

    Core core;
    // A rename would have put a regular file where the link stands, and writing through the link
    // would have created its target.
    EXPECT_TRUE (initialFile.isSymbolicLink());
    EXPECT_EQ (initialFile.getLinkedTarget(), notYetWritten);
}

// Slot A gets a changed rec level and slot B a changed bias, so each later reading tells which
// slot is shown and what a copy carried over.
TEST (Core, ABSlotsSwitchAndCopy)
{
    producttest::InstalledProduct installed;
    Core core;
    Listener listener;
    core.addListener (&listener);

    setNormalised (core, "rec_level", 0.75f);
    core.setDirty (true, false);
    EXPECT_TRUE (core.isSlotA());

    core.selectABSlot (true, true);
    EXPECT_TRUE (listener.calls.isEmpty()) << "selecting the slot shown does nothing";

    // Slot B hasn't been touched yet, so it shows the default rec level and is clean although A is
    // dirty.
    core.selectABSlot (false, true);
    EXPECT_FALSE (core.isSlotA());
    EXPECT_EQ (valueOf (core, "rec_level"), 0.0f);
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (core.getUndoHistory().getStepName (0), "State loaded from host");
    EXPECT_EQ (listener.calls, juce::StringArray ("ab"));

    // This change belongs to slot B alone: A must still show 0 after switching back, and the copy
    // below must overwrite it.
    setNormalised (core, "bias", 1.0f);
    core.selectABSlot (true, false);
    EXPECT_EQ (valueOf (core, "rec_level"), 12.0f);
    EXPECT_EQ (valueOf (core, "bias"), 0.0f);
    EXPECT_TRUE (core.isDirty()) << "the dirty flag travels with its slot";
    EXPECT_EQ (listener.calls.size(), 1) << "no notification asked for";

    // Copies the slot shown, A, over the other one. B then reads 12 dB and its bias of 1 is gone.
    core.copyABSlot();
    core.selectABSlot (false, true);
    EXPECT_EQ (valueOf (core, "rec_level"), 12.0f);
    EXPECT_EQ (valueOf (core, "bias"), 0.0f);
    core.removeListener (&listener);
}

TEST (Core, ScribblesTravelWithTheState)
{
    producttest::InstalledProduct installed;
    Core core;
    Listener listener;
    core.addListener (&listener);

    // No scribble exists yet, so id 1 is unknown and no listener is called.
    core.setScribbleHeight (1, 10.0f, true);
    EXPECT_TRUE (listener.calls.isEmpty());

    core.addScribble ("louder", 10, 20, true, 32.0f);
    // This one asks for no notification, so "added 2" is missing from the list below, yet it takes
    // id 2, as its removal shows.
    core.addScribble ("gone", 0, 0, false, 1.0f);
    EXPECT_TRUE (core.isDirty());
    // Cleared so that the check after the next calls can show that none of them counts as a
    // change.
    core.setDirty (false, false);

    // Equal values and unknown ids change nothing.
    core.setScribbleHeight (1, 32.0f, true);
    core.setScribblePosition (1, 10, 20, true);
    core.setScribbleText (1, "louder", true);
    core.setScribbleText (99, "x", true);
    core.removeScribble (99, true);
    EXPECT_FALSE (core.isDirty());

    core.setScribbleText (1, "much louder", true);
    core.setScribbleHeight (1, 40.0f, true);
    core.setScribblePosition (1, 11, 20, true);
    core.removeScribble (2, true);
    EXPECT_TRUE (core.isDirty());
    // One string covers the whole test so far: the calls with equal values or unknown ids left
    // nothing in it.
    EXPECT_EQ (listener.calls.joinIntoString (","), "added 1,text 1,height 1,position 1,removed 2");

    // The other slot starts without them; switching brings them back.
    core.selectABSlot (false, true);
    EXPECT_TRUE (core.getQuibsSetup()->getScribbleIds().empty());
    core.selectABSlot (true, true);
    ASSERT_EQ (core.getQuibsSetup()->getScribbleIds(), std::vector<int>{1});

    // From here the scribble goes through a host state into a second core, which must get its
    // text, position and height as last set.
    juce::MemoryBlock state;
    core.getStateInformation (state);
    Core other;
    ASSERT_EQ (other.setState (state.getData(), (int)state.getSize(), 0), "");
    const auto* scribble = other.getQuibsSetup()->getScribble (1);
    ASSERT_NE (scribble, nullptr);
    EXPECT_EQ (scribble->text, "much louder");
    EXPECT_EQ (scribble->x, 11);
    EXPECT_EQ (scribble->y, 20);
    EXPECT_EQ (scribble->height, 40.0f);
    core.removeListener (&listener);
}

TEST (Core, PresetsAndStateFilesLeavePowerAsItIs)
{
    producttest::InstalledProduct installed;
    Core core;
    // The shared resources exist only once a core has started well, so this has to come after the
    // core.
    auto& presets = *zq::PluginResources::getInstance()->getUserPresetManager();

    // The three models take the values 0 to 2, so a normalised 1 is model 2.
    setNormalised (core, "console_model", 1.0f);
    setNormalised (core, "power", 1.0f);
    ASSERT_TRUE (core.storePreset (presets, 0, 0, "Mine"));
    const auto file = installed.userFolder().getChildFile ("mine.bin");
    ASSERT_EQ (writeStateToFile (core, file, false, "x", "1"), "");

    // Both are moved away from what was stored. After a load the model must come back while power
    // stays at 0, the value just set.
    setNormalised (core, "console_model", 0.0f);
    setNormalised (core, "power", 0.0f);
    EXPECT_EQ (core.loadPreset (presets, 0, 0), "");
    EXPECT_EQ (valueOf (core, "console_model"), 2.0f);
    EXPECT_EQ (valueOf (core, "power"), 0.0f);
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Mine");

    // Moved away once more, or the file load would find the model already right and prove nothing.
    setNormalised (core, "console_model", 0.0f);
    EXPECT_EQ (core.loadFromFile (file, "From file", ""), "");
    EXPECT_EQ (valueOf (core, "console_model"), 2.0f);
    EXPECT_EQ (valueOf (core, "power"), 0.0f);

    // A host state carries power.
    juce::MemoryBlock host;
    core.getStateInformation (host);
    // The host state was taken with power at 0. Setting it to 1 first shows that loading the state
    // does change it, unlike the preset and the file above.
    setNormalised (core, "power", 1.0f);
    EXPECT_EQ (core.setState (host.getData(), (int)host.getSize(), 0), "");
    EXPECT_EQ (valueOf (core, "power"), 0.0f);
}

// The two failing writes come first, while the core is dirty, so that the check after them can
// show the flag untouched.
TEST (Core, WriteStateToFile)
{
    producttest::InstalledProduct installed;
    Core core;
    core.setDirty (true, false);
    const auto folder = installed.userFolder().getChildFile ("a folder");
    folder.createDirectory();
    EXPECT_EQ (writeStateToFile (core, folder, true, "n", ""),
               "\"" + folder.getFullPathName() + "\" already exists and is a directory");
    // "default.bin" is a regular file, so nothing can be created beneath it and the write fails.
    const auto nowhere = installed.userFolder().getChildFile ("default.bin/inside.bin");
    EXPECT_EQ (writeStateToFile (core, nowhere, true, "n", ""),
               "Unable to write to \"" + nowhere.getFullPathName() + "\"");
    EXPECT_TRUE (core.isDirty()) << "a failed write changes nothing";

    const auto target = installed.userFolder().getChildFile ("state.bin");
    target.replaceWithText ("old");
    EXPECT_EQ (writeStateToFile (core, target, true, "Saved", "7"), "");
    // After a good write the core counts the file as its source: it's clean, takes the given name
    // and id, and its undo history starts again with a single step of that name.
    EXPECT_FALSE (core.isDirty());
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Saved");
    EXPECT_EQ (core.getSetup()->getSourcePresetId(), "7");
    EXPECT_EQ (core.getUndoHistory().getNumSteps(), 1);
    EXPECT_EQ (core.getUndoHistory().getStepName (0), "Saved");
    juce::MemoryBlock expected;
    // The comparison state is written after the save, so the file has to match the core with its
    // new name and id, not as it was before.
    core.writeStateBinary (expected, 1);
    EXPECT_EQ (bytesOf (target), expected);
}

TEST (Core, HostInterface)
{
    producttest::InstalledProduct installed;
    Core core;
    // The host sees 18 parameters, the catalogue's table without the instance id, in the same
    // order. Sessions refer to parameters by id, so the "xk" prefix and the names behind it have
    // to stay as they are.
    const auto& automations = core.getAutomations();
    ASSERT_EQ (automations.size(), 18u);
    const char* ids[] = {"power",
                         "console_power",
                         "console_model",
                         "input_trim",
                         "mic_pre_enable",
                         "mix_level",
                         "tolerance_enable",
                         "meter_input_mode",
                         "meter_output_mode",
                         "tape_power",
                         "rec_level",
                         "play_level",
                         "tape_speed",
                         "bias",
                         "wow_flutter",
                         "meter_tape_mode",
                         "meter_tape_source",
                         "link_tape_levels"};
    for (size_t i = 0; i < automations.size(); ++i)
    {
        EXPECT_EQ (automations[i]->getParameterID(), juce::String ("xk") + ids[i]);
        EXPECT_EQ (automations[i]->getName (100),
                   core.getSetup()->getParameterName (zq::ParameterId (ids[i])));
        // A new core reports its defaults to the host, both in the normalised range 0 to 1.
        EXPECT_EQ (automations[i]->getValue(), automations[i]->getDefaultValue()) << ids[i];
        EXPECT_GE (automations[i]->getValue(), 0.0f);
        EXPECT_LE (automations[i]->getValue(), 1.0f);
    }

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    // Only mono to mono and stereo to stereo have codes of their own, with the second letter
    // telling the two variants apart. Other layouts fall through to JUCE's own answer, which the
    // qualified call below fetches for comparison.
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, mono, false), code ("jcaa"));
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, mono, true), code ("jyaa"));
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (stereo, stereo, false), code ("jcab"));
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (stereo, stereo, true), code ("jyab"));
    EXPECT_EQ (core.getAAXPluginIDForMainBusConfig (mono, stereo, false),
               core.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (mono, stereo, false));

    const auto content = core.createEditorContent();
    auto* label = dynamic_cast<juce::Label*> (content.get());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "error message");
    EXPECT_EQ (label->getText(), "Error loading graphic resources.\n\nTo fix the issue, please re-install\n"
                                 "Quib MORVIKET ver. 1.2.5");
    // The label gives itself a size that fits its text: the message has four lines, counting the
    // empty one, and needs more than 20 pixels for each.
    EXPECT_GT (label->getWidth(), 80);
    EXPECT_GT (label->getHeight(), 4 * 20);
}

// The text names the plug-in format the core was created for. Formats without a name of their own
// show as "Unknown", while the undefined type has its own word.
TEST (Core, VersionTextNamesTheWrapper)
{
    producttest::InstalledProduct installed;
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        const char* withoutId;
    };
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_Standalone, "1.2.5 (App, Intel 64-bit, #2403)"},
        {juce::AudioProcessor::wrapperType_Undefined, "1.2.5 (Undefined, Intel 64-bit, #2403)"},
        {juce::AudioProcessor::wrapperType_VST3, "1.2.5 (VST3, Intel 64-bit, #2403)"},
        {juce::AudioProcessor::wrapperType_AudioUnitv3, "1.2.5 (Unknown, Intel 64-bit, #2403)"},
    };
    for (const auto& c : cases)
    {
        // JUCE reads this setting while a processor is constructed, so it has to be set just
        // before. It's put back right after, or cores made later would take on this type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        auto processor = zq::createPluginCore();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        auto* core = dynamic_cast<Core*> (processor.get());
        ASSERT_NE (core, nullptr);
        EXPECT_EQ (core->getVersionText (false), c.withoutId);
        // The id goes in before the closing bracket: "#2403)" becomes "#2403, 20b43f960)".
        EXPECT_EQ (core->getVersionText (true), juce::String (c.withoutId).replace (")", ", 20b43f960)"));
    }
}

// When the resource box can't be loaded, the host still gets a processor instead of null. The
// failure is kept as a text with the box's path, no shared resources remain and nothing is written
// to the user folder.
TEST (Core, MissingOrDamagedResourceBoxGivesTheFallbackProcessor)
{
    for (const bool missing : {true, false})
    {
        // Made anew for each round, since the first one deletes the box that the second one
        // appends to.
        producttest::InstalledProduct installed;
        const auto box = installed.systemFolder().getChildFile ("box_main.bin");
        if (missing)
            box.deleteFile();
        else
            box.appendText ("x");

        auto processor = zq::createPluginCore();
        ASSERT_NE (processor, nullptr);
        EXPECT_NE (dynamic_cast<zq::FailedAudioProcessor*> (processor.get()), nullptr) << missing;
        EXPECT_EQ (zq::PluginResources::getInitialisationError(), "unable to load: " + box.getFullPathName());
        EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
        EXPECT_FALSE (installed.userFolder().getChildFile ("default.bin").exists());
    }
}

// The audio thread must not wait for the heap, so processing a block may not allocate, whatever
// its size up to the 512 samples announced. The output is checked too, because a core that did
// nothing would also pass the count.
TEST (Core, BlocksOfAnySizeRenderTheDeskWithoutAllocating)
{
    producttest::InstalledProduct installed;
    Core core;
    core.setPlayConfigDetails (2, 2, 44100.0, 512);
    core.prepareToPlay (44100.0, 512);
    setNormalised (core, "tape_speed", 0.0f);
    setNormalised (core, "wow_flutter", 0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto fill = [&buffer] (int numSamples)
    {
        // The last argument keeps the memory already allocated when the block gets smaller, so one
        // buffer serves all sizes.
        buffer.setSize (2, numSamples, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float)i));
    };
    // One full block runs before the counting starts, so work done only once on the first block
    // isn't counted.
    fill (512);
    core.processBlock (buffer, midi);

    size_t allocations = 0;
    float peak = 0.0f;
    // Short, odd and single-sample blocks alternate with full ones, so state carried from block to
    // block meets changing sizes.
    for (const int numSamples : {512, 100, 37, 512, 1, 256})
    {
        fill (numSamples);
        {
            // The counter lives only around the call, which keeps the test's own allocations, such
            // as those of the checks, out of the sum.
            qmtest::AllocationCounter counter;
            core.processBlock (buffer, midi);
            allocations += counter.heapCalls();
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
                peak = juce::jmax (peak, std::abs (buffer.getSample (c, i)));
            }
    }
    EXPECT_EQ (allocations, 0u);
    // The input has a peak of 0.5, so this asks only for a tenth of it and leaves room for what
    // the tape does to the level.
    EXPECT_GT (peak, 0.05f) << "the desk passes the signal";
}

// Cores of several processes start, save their initial state and quit on one user folder at
// once; every file stays whole and no half-written file is left behind.
TEST (Core, SeveralProcessesShareOneUserFolder)
{
    // The test plays both parts: the parent starts this same program with the variable set, and
    // the copy that finds it takes the child's branch.
    const char* const childVariable = "QM_SHARED_USER_FOLDER_CHILD";
    if (juce::SystemStats::getEnvironmentVariable (childVariable, {}).isNotEmpty())
    {
        for (int round = 0; round < 6; ++round)
        {
            Core core;
            ASSERT_NE (core.getSetup(), nullptr) << zq::PluginResources::getInitialisationError();
            // The level changes from round to round, from 0 to 0.5, so the processes keep
            // replacing the file with differing states.
            setNormalised (core, "rec_level", 0.1f * (float)round);
            ASSERT_EQ (writeStateToFile (core, core.getInitialFile(), true, "Initial Preset", ""), "");
        }
        // Without this return each child would start children of its own.
        return;
    }

    producttest::InstalledProduct installed;
    // Child processes inherit the environment, so the variable must be set before the first one
    // starts.
    setenv (childVariable, "1", 1);
    juce::OwnedArray<juce::ChildProcess> children;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // Four children with six rounds each give 24 starts and saves on the one folder.
    for (int i = 0; i < 4; ++i)
    {
        auto* child = children.add (new juce::ChildProcess());
        ASSERT_TRUE (
            child->start (juce::StringArray (self, "--gtest_filter=Core.SeveralProcessesShareOneUserFolder"),
                          juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    }
    // Removed before anything else runs, or a repeat of this test in the same process would take
    // itself for a child.
    unsetenv (childVariable);
    for (auto* child : children)
    {
        // Reading to the end waits until the child closes its output, so the exit code is asked
        // for afterwards. The text goes into the message, as a child's failed checks show only
        // there.
        const auto output = child->readAllProcessOutput();
        EXPECT_EQ (child->getExitCode(), 0u) << output;
    }

    Core core;
    for (const auto* name : {"default.bin", "initial.bin"})
    {
        const auto bytes = bytesOf (installed.userFolder().getChildFile (name));
        ASSERT_GT (bytes.getSize(), 0u) << name;
        // Which process wrote last is open, so no particular level is expected, only that each
        // file loads as a whole state.
        EXPECT_EQ (core.setState (bytes.getData(), (int)bytes.getSize(), 1), "") << name;
    }
    EXPECT_EQ (core.getSetup()->getSourcePresetName(), "Initial Preset");
    auto* presets = zq::PluginResources::getInstance()->getUserPresetManager();
    ASSERT_TRUE (presets->isOpen());
    // The exact number shows whether the simultaneous starts filled the preset file once, not
    // twice or in part.
    EXPECT_EQ (presets->getNumPresets (0), 18);
    // Temporary files begin with a dot, and the listing includes hidden files, so one left by any
    // of the processes shows here.
    for (const auto& name : filesIn (installed.userFolder()))
        EXPECT_FALSE (name.startsWith (".")) << "left behind: " << name;
}
