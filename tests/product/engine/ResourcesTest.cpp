/*
 * Starts the plug-in's resources from an InstalledProduct and checks both outcomes: a full start
 * with preferences, catalog, look and user presets in place, and a refused one when box_main.bin
 * is damaged. The InstalledProduct is declared before the resources in each scope, so it outlives
 * them. The refusals run from one table: damage the box, work out the expected cause from the
 * damaged file, start, then compare the result, the message and the error stream.
 */
#include "product/engine/Resources.h"

#include "framework/plugin/PluginCatalog.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/PreferencesSet.h"
#include "framework/runtime/StuffRepository.h"
#include "qm_box_main_digest.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/InstalledProduct.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST (Resources, FirstStartRegistersThePreferencesAndTheDesk)
{
    producttest::InstalledProduct installed;
    auto resources = zq::createPluginResources();
    ASSERT_NE (resources, nullptr) << zq::PluginResources::getInitialisationError();
    // The returned pointer owns the same object that getInstance() hands out, so `resources` has
    // to stay in scope for the rest of the test.
    EXPECT_EQ (zq::PluginResources::getInstance(), resources.get());

    auto& preferences = *resources->getPreferences();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Holding the values as juce::var lets one table mix booleans, integers and a path.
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
    // The bank count is asserted first because the next line asks both managers for bank 0.
    ASSERT_EQ (user->getNumBanks(), 1);
    EXPECT_EQ (user->getNumPresets (0), resources->getFactoryPresetManager()->getNumPresets (0));
}

// Every damage gives the same message; one line on the error stream tells which it was.
TEST (Resources, AResourceBoxThatIsNotTheShippedOneFailsTheStart)
{
    // XOR with 0x20 flips one bit, so the middle byte is sure to change while the file keeps its
    // size. Only a check of the content can notice it.
    const auto flipAByte = [] (const juce::File& box)
    {
        juce::MemoryBlock bytes;
        box.loadFileAsData (bytes);
        bytes[bytes.getSize() / 2] = (char)(bytes[bytes.getSize() / 2] ^ 0x20);
        box.replaceWithData (bytes.getData(), bytes.getSize());
    };
    // Drops just the last byte, which needs a box that is not empty.
    const auto truncate = [] (const juce::File& box)
    {
        juce::MemoryBlock bytes;
        box.loadFileAsData (bytes);
        box.replaceWithData (bytes.getData(), bytes.getSize() - 1);
    };
    const auto digestOf = [] (const juce::File& box)
    {
        juce::MemoryBlock bytes;
        box.loadFileAsData (bytes);
        return juce::MD5 (bytes).toHexString();
    };
    struct Case
    {
        // Also compared with "unreadable" in the loop, so that row cannot be renamed here alone.
        const char* name;
        std::function<void (const juce::File&)> damage;
        std::function<juce::String (const juce::File&)> cause; // from the damaged box
    };
    const juce::String shipped (qm_generated::boxMainDigest);
    const Case cases[] = {
        {"missing", [] (const juce::File& box) { box.deleteFile(); },
         [] (auto&) { return "the file is missing"; }},
        {"a folder", [] (const juce::File& box) { box.deleteFile(), box.createDirectory(); },
         [] (auto&) { return "a folder stands in its place"; }},
        {"empty",
         [] (const juce::File& box) { box.deleteFile(), box.create(); }, // replaceWithData of nothing deletes
         [] (auto&) { return "the file is empty"; }},
        {"one byte changed", flipAByte,
         [&] (const juce::File& box) { return "its MD5 digest is " + digestOf (box) + ", not " + shipped; }},
        {"truncated", truncate,
         [&] (const juce::File& box) { return "its MD5 digest is " + digestOf (box) + ", not " + shipped; }},
        {"unreadable", [] (const juce::File& box) { chmod (box.getFullPathName().toRawUTF8(), 0); },
         [] (auto&) { return "the file cannot be read"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own installation, so the damage of one row does not carry over into
        // the next.
        producttest::InstalledProduct installed;
        const auto box = installed.systemFolder().getChildFile ("box_main.bin");
        c.damage (box);
        if (juce::String (c.name) == "unreadable" && box.hasReadAccess())
            continue; // the superuser reads it all the same
        // The digest in the expected text is that of the damaged bytes, so this has to follow the
        // damage.
        const auto cause = c.cause (box);
        coretest::CapturedErrors errors;
        EXPECT_EQ (zq::createPluginResources(), nullptr);
        EXPECT_EQ (zq::PluginResources::getInstance(), nullptr);
        EXPECT_EQ (zq::PluginResources::getInitialisationError(), "unable to load: " + box.getFullPathName());
        // The whole captured text is compared, so a second line on the error stream would fail the
        // case too.
        EXPECT_EQ (errors.text(),
                   ("The resource box cannot be loaded: " + cause + ": " + box.getFullPathName() + "\n")
                       .toStdString());
        // Undoes mode 0 before `installed` is destroyed at the end of the pass. For the missing
        // box chmod merely fails, and its result is ignored.
        chmod (box.getFullPathName().toRawUTF8(), 0644);
    }
}
