/*
 * Sets up what the panel tests run on: a fake core, a user library and a factory library on
 * temporary database files, and scripted desktop services. SetUp builds these, then a test may
 * swap the library with makeLibrary, put banks in with fill and open a panel with makePanel. The
 * name helpers read the library back as text for comparison, and the file text helpers write XML
 * for the import and paste commands. TearDown frees libraries and core while the temporary folder
 * still exists.
 */
#include "tests/framework/ui/bank/PanelFixture.h"

#include "framework/plugin/PluginResources.h"
#include "framework/presets/OutsideXml.h"
#include "framework/runtime/PreferencesSet.h"
#include "tests/support/MessageLoop.h"

namespace banktest
{
namespace
{
// A submenu calls this again with two more spaces of indent, so an item two levels down starts
// with four. A submenu's own line shows no "(off)", even when it is disabled.
void describeInto (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text + " >");
            describeInto (*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add (indent + item.text + (item.isEnabled ? "" : " (off)"));
    }
}
} // namespace

void runPostedMessages()
{
    bool delivered = false;
    // Messages posted while the earlier ones run land behind this marker and may still be waiting
    // on return.
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    ASSERT_TRUE (qmtest::runMessageLoopUntil ([&delivered] { return delivered; }, 60000));
}

juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describeInto (menu, lines, {});
    return lines;
}

bool choose (const juce::PopupMenu& menu, const juce::String& text)
{
    std::function<void()> action;
    // An item that is found but carries no action counts as missing too.
    if (qmtest::FakeDesktop::findItem (menu, text, &action) == 0 || !action)
        return false;
    action();
    return true;
}

//==============================================================================
void PanelFixture::SetUp()
{
    fake::control().reset();
    core = std::make_unique<fake::FakeCore>();
    // A fatal failure in SetUp keeps the test body from running. It has to come before
    // preferences(), which dereferences the resources without a check.
    ASSERT_NE (core->getSetup(), nullptr) << zq::PluginResources::getInitialisationError();
    preferences().setValue (zq::PluginResources::lastDialogDirectoryPreference,
                            folder.get().getFullPathName(), false, false);
    preferences().setValue (zq::PluginResources::confirmOverwritingPresetPreference, true, false, false);
    preferences().setValue (zq::PluginResources::confirmLosingChangesPreference, true, false, false);
    makeLibrary (0);
    // Takes its product name from the user library, which therefore has to be made first.
    factory = std::make_unique<zq::PresetManager> (library->getProductName(), 0, folder.file ("factory.db"));
    ASSERT_TRUE (zq::PresetManager::createDatabase (factory->getDatabaseFile()));
    ASSERT_TRUE (factory->open (true, false));
}

void PanelFixture::TearDown()
{
    library.reset();
    replaced.clear();
    factory.reset();
    core.reset();
}

zq::PreferencesSet& PanelFixture::preferences() const
{
    return *zq::PluginResources::getInstance()->getPreferences();
}

// The file name carries the size, so 8 gives user-8.db. A second call with the same size deletes
// that file first, so that the new library starts without the earlier banks.
void PanelFixture::makeLibrary (int presetsPerBank)
{
    const auto file = folder.file ("user-" + juce::String (presetsPerBank) + ".db");
    file.deleteFile();
    if (library != nullptr)
        replaced.push_back (std::move (library));
    library = std::make_unique<zq::PresetManager> ("Quib MORVIKET", presetsPerBank, file);
    ASSERT_TRUE (zq::PresetManager::createDatabase (file));
    ASSERT_TRUE (library->open (true, false));
}

// The panel gets raw pointers to the current libraries, so it has to be destroyed before TearDown.
// A later makeLibrary does not move it to the new library.
std::unique_ptr<zq::PluginPresetManagerComponent> PanelFixture::makePanel (int width, int height)
{
    auto panel = std::make_unique<zq::PluginPresetManagerComponent> ("panel", *core, 0, library.get(),
                                                                     factory.get(), services);
    panel->setSize (width, height);
    return panel;
}

void PanelFixture::fill (zq::PresetManager& target, const std::vector<std::vector<juce::String>>& banks)
{
    for (const auto& presets : banks)
    {
        // New banks go behind the existing ones and are named from one, so bank index 2 becomes
        // "Bank 3".
        const auto bank = target.getNumBanks();
        ASSERT_TRUE (target.insertBank (bank, "Bank " + juce::String (bank + 1), {}, false));
        for (int slot = 0; slot < (int)presets.size(); ++slot)
        {
            // A bank of variable size has no slot until one is inserted, while a fixed one comes
            // with all of them. Four texts give 4 presets at size 0, but 8 slots at size 8, the
            // last four empty.
            if (target.getPresetsPerBank() <= 0)
            {
                ASSERT_TRUE (target.insertEmptyPreset (bank, slot, false));
            }
            if (presets[(size_t)slot].isNotEmpty())
            {
                ASSERT_TRUE (core->storePreset (target, bank, slot, presets[(size_t)slot]));
            }
        }
    }
    // Leaves the core with no source preset and no unsaved changes, so a test that wants changes
    // calls setDirty after fill.
    core->setSourcePreset ({}, {}, {}, false);
    core->setDirty (false, false);
}

juce::StringArray PanelFixture::namesOf (int bank) const
{
    juce::StringArray names;
    for (int slot = 0; slot < library->getNumPresets (bank); ++slot)
        names.add (library->isPresetEmpty (bank, slot) ? "<empty>" : library->getPresetName (bank, slot));
    return names;
}

juce::StringArray PanelFixture::bankNames() const
{
    juce::StringArray names;
    for (int bank = 0; bank < library->getNumBanks(); ++bank)
        names.add (library->getBankName (bank));
    return names;
}

juce::String PanelFixture::presetFileText (const juce::String& name) const
{
    zq::PresetData data;
    data.name = name;
    data.productName = library->getProductName();
    data.content = zq::OutsideXml::toBinary (juce::XmlElement ("setup"));
    return zq::OutsideXml::toText (*zq::PresetManager::createPresetXml (data, false));
}

juce::String PanelFixture::bankFileText (const juce::String& name, const juce::StringArray& presets) const
{
    juce::XmlElement bank ("bank");
    bank.setAttribute ("name", name);
    bank.setAttribute ("product_name", library->getProductName());
    for (int i = 0; i < presets.size(); ++i)
    {
        // The second argument is a throwaway String that lives until the end of the statement.
        auto preset =
            zq::OutsideXml::parseText (presetFileText (presets[i]), *std::make_unique<juce::String>());
        preset->setAttribute ("index", i);
        // The bank element takes ownership of its children, hence the release.
        bank.addChildElement (preset.release());
    }
    return zq::OutsideXml::toText (bank);
}
} // namespace banktest
