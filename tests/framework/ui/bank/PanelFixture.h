#pragma once

#include "framework/presets/PresetManager.h"
#include "framework/ui/bank/PluginPresetManagerComponent.h"
#include "tests/fakes/FakeProduct.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/TemporaryFolder.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>

namespace banktest
{
// The panel's desktop: questions, prompts, choosers, clipboard and menus answered from scripts.
using ScriptedServices = qmtest::FakeDesktop;

// The menu as lines: "Text", "Text (off)", "---", submenu items indented under "Text >".
juce::StringArray describe (const juce::PopupMenu& menu);
// Delivers everything posted so far (the queue is first in, first out).
void runPostedMessages();
// Runs the action of the item with that text (submenus searched too); false when there is none.
bool choose (const juce::PopupMenu& menu, const juce::String& text);

// A core of the fake product and user and factory libraries of their own on temporary files.
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A library on a temporary file: presetsPerBank 0 is variable size.
    void makeLibrary (int presetsPerBank);
    std::unique_ptr<zq::PluginPresetManagerComponent> makePanel (int width = 200, int height = 400);
    // Banks by their presets: "" an empty slot, any other text a preset of that name.
    void fill (zq::PresetManager&, const std::vector<std::vector<juce::String>>& banks);
    juce::StringArray namesOf (int bank) const;
    juce::StringArray bankNames() const;
    juce::String presetFileText (const juce::String& name) const;
    juce::String bankFileText (const juce::String& name, const juce::StringArray& presets) const;
    zq::PreferencesSet& preferences() const;

    qmtest::TemporaryFolder folder;
    std::unique_ptr<fake::FakeCore> core;
    std::unique_ptr<zq::PresetManager> library, factory;
    std::vector<std::unique_ptr<zq::PresetManager>> replaced; // panels may still refer to them
    ScriptedServices services;
};
} // namespace banktest
