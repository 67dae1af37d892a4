#pragma once

#include "framework/plugin/PluginResources.h"
#include "product/editor/Editor.h"
#include "product/engine/Core.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace editortest
{
// The built data, asset boxes included, installed into a temporary system folder once for the
// whole program: the editor's box folder is set once per process.
class InstalledData
{
public:
    static InstalledData& get()
    {
        static InstalledData data;
        return data;
    }

    juce::File systemFolder() const { return folder.get().getChildFile ("system/Brisvane/Quib MORVIKET"); }
    juce::File userFolder() const { return folder.get().getChildFile ("user/Brisvane/Quib MORVIKET"); }

private:
    InstalledData()
    {
        const juce::File built (QM_DATA_DIR);
        systemFolder().createDirectory();
        for (const auto* name : {"installation-info.xml", "box_main.bin", "factory-presets.db"})
            built.getChildFile (name).copyFileTo (systemFolder().getChildFile (name));
        built.getChildFile ("assets_box").copyDirectoryTo (systemFolder().getChildFile ("assets_box"));
        setenv ("QUIB_USER_DATA_BASE", folder.get().getChildFile ("user").getFullPathName().toRawUTF8(), 1);
        setenv ("QUIB_SYSTEM_DATA_BASE", folder.get().getChildFile ("system").getFullPathName().toRawUTF8(),
                1);
    }

    qmtest::TemporaryFolder folder;
};

// A desk core and its editor, as the window makes them.
struct DeskEditor
{
    DeskEditor()
    {
        InstalledData::get();
        core = std::make_unique<Core>();
        EXPECT_TRUE (Editor::checkAssets());
        editor = std::make_unique<Editor> (core.get());
    }
    ~DeskEditor()
    {
        editor.reset();
        core.reset();
    }

    zq::PluginSetup& setup() const { return *core->getSetup(); }
    int index (const char* id) const { return setup().getParameterIndex ({0, id}); }
    void setIndexValue (const char* id, float normalised)
    {
        core->setParameterNormalisedValue ({0, id}, normalised, true, nullptr);
    }

    // Plays a 1 kHz stereo tone of the given peak through the core, as the audio device would
    // (on this thread), for the given number of 512-sample blocks at 44.1 kHz.
    void play (float peak, int blocks)
    {
        if (!prepared)
        {
            core->setPlayConfigDetails (2, 2, 44100.0, 512);
            core->prepareToPlay (44100.0, 512);
            prepared = true;
        }
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < blocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i,
                                      peak * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f *
                                                       (float)(samplesPlayed + i) / 44100.0f));
            samplesPlayed += 512;
            core->processBlock (buffer, midi);
        }
    }

    std::unique_ptr<Core> core;
    std::unique_ptr<Editor> editor;
    bool prepared = false;
    int64_t samplesPlayed = 0;
};
} // namespace editortest
