#pragma once

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>

namespace producttest
{
// The built data installed into a temporary system folder, with an empty user folder beside
// it; both base folders are pointed there while the object lives.
class InstalledProduct
{
public:
    InstalledProduct()
    {
        systemFolder().createDirectory();
        for (const auto* name : {"installation-info.xml", "box_main.bin", "factory-presets.db"})
            juce::File (QM_DATA_DIR).getChildFile (name).copyFileTo (systemFolder().getChildFile (name));
        setenv ("QUIB_USER_DATA_BASE", folder.get().getChildFile ("user").getFullPathName().toRawUTF8(), 1);
        setenv ("QUIB_SYSTEM_DATA_BASE", folder.get().getChildFile ("system").getFullPathName().toRawUTF8(),
                1);
    }
    ~InstalledProduct()
    {
        unsetenv ("QUIB_USER_DATA_BASE");
        unsetenv ("QUIB_SYSTEM_DATA_BASE");
    }

    juce::File systemFolder() const { return folder.get().getChildFile ("system/Brisvane/Quib MORVIKET"); }
    juce::File userFolder() const { return folder.get().getChildFile ("user/Brisvane/Quib MORVIKET"); }

private:
    qmtest::TemporaryFolder folder;
};
} // namespace producttest
