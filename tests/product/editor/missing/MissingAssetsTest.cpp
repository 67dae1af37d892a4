// Installed data whose asset boxes are damaged: the core shows the error label, never a half
// editor. The check's results stay for the process, so this program has a folder of its own.
#include "product/editor/Editor.h"
#include "product/engine/Core.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST (EditorAssets, ADamagedBoxGivesTheErrorLabelWithItsText)
{
    qmtest::TemporaryFolder folder;
    const juce::File built (QM_DATA_DIR);
    const auto system = folder.get().getChildFile ("system/Brisvane/Quib MORVIKET");
    system.createDirectory();
    for (const auto* name : {"installation-info.xml", "box_main.bin", "factory-presets.db"})
        built.getChildFile (name).copyFileTo (system.getChildFile (name));
    const auto boxes = system.getChildFile ("assets_box");
    built.getChildFile ("assets_box").copyDirectoryTo (boxes);

    // One flipped byte in the last box of the catalogue.
    const auto files =
        boxes.getChildFile ("tolerances").findChildFiles (juce::File::findFiles, false, "*.box");
    ASSERT_EQ (files.size(), 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (files[0].loadFileAsData (bytes));
    static_cast<char*> (bytes.getData())[bytes.getSize() / 2] ^= 0x40;
    ASSERT_TRUE (files[0].replaceWithData (bytes.getData(), bytes.getSize()));

    setenv ("QUIB_USER_DATA_BASE", folder.get().getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("QUIB_SYSTEM_DATA_BASE", folder.get().getChildFile ("system").getFullPathName().toRawUTF8(), 1);
    {
        Core core;
        EXPECT_FALSE (Editor::checkAssets());
        auto content = core.createEditorContent();
        auto* label = dynamic_cast<juce::Label*> (content.get());
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), "Error loading graphic resources.\n\nTo fix the issue, please "
                                     "re-install\nQuib MORVIKET ver. 1.2.5");
    }
    unsetenv ("QUIB_USER_DATA_BASE");
    unsetenv ("QUIB_SYSTEM_DATA_BASE");
}
