#include "product/engine/Resources.h"

#include "framework/plugin/PluginCatalog.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/StuffRepository.h"
#include "tests/product/engine/InstalledProduct.h"

#include <gtest/gtest.h>

TEST (Resources, FirstStartRegistersThePreferencesAndTheDesk)
{
    producttest::InstalledProduct installed;
    auto resources = zq::createPluginResources();
    ASSERT_NE (resources, nullptr) << zq::PluginResources::getInitialisationError();
    EXPECT_EQ (zq::PluginResources::getInstance(), resources.get());

    auto& preferences = *resources->getPreferences();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const std::pair<int, juce::var> defaults[] = {
        {0x2000000, true}, {0x2000001, 100}, {0x2000002, documents.getFullPathName()}, {1, 1},
        {2, 986000},       {3, true},
    };
    for (const auto& [id, value] : defaults)
        EXPECT_EQ (preferences.getValue (id), value) << id;

    EXPECT_TRUE (resources->getCatalog()->contains ("KX_MORVIKET"));
    EXPECT_NE (resources->getStuffRepository()->getLookAndFeel ("/popup"), nullptr);
    EXPECT_TRUE (resources->getStuffRepository()->getTypeface ("Myriad Pro Semibold") != nullptr);

    // The user's library starts as a copy of the factory bank.
    auto* user = resources->getUserPresetManager();
    ASSERT_NE (user, nullptr);
    ASSERT_TRUE (user->isOpen());
    ASSERT_EQ (user->getNumBanks(), 1);
    EXPECT_EQ (user->getNumPresets (0), resources->getFactoryPresetManager()->getNumPresets (0));
}

TEST (Resources, AResourceBoxThatIsNotTheShippedOneFailsTheStart)
{
    struct Case
    {
        const char* name;
        void (*damage) (const juce::File&);
    };
    const Case cases[] = {
        {"missing", [] (const juce::File& box) { box.deleteFile(); }},
        {"empty", [] (const juce::File& box) { box.replaceWithData ("", 0); }},
        {"one byte changed",
         [] (const juce::File& box)
         {
             juce::MemoryBlock bytes;
             box.loadFileAsData (bytes);
             bytes[bytes.getSize() / 2] = (char)(bytes[bytes.getSize() / 2] ^ 0x20);
             box.replaceWithData (bytes.getData(), bytes.getSize());
         }},
        {"truncated",
         [] (const juce::File& box)
         {
             juce::MemoryBlock bytes;
             box.loadFileAsData (bytes);
             box.replaceWithData (bytes.getData(), bytes.getSize() - 1);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        producttest::InstalledProduct installed;
        const auto box = installed.systemFolder().getChildFile ("box_main.bin");
        c.damage (box);
        EXPECT_EQ (zq::createPluginResources(), nullptr);
        EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
        EXPECT_EQ (zq::PluginResources::getInitialisationError(), "unable to load: " + box.getFullPathName());
    }
}
