#include "framework/plugin/PlatformFolders.h"

#include "framework/runtime/Utilities.h"

#ifndef QM_INSTALL_DATADIR
#define QM_INSTALL_DATADIR "/usr/local/share"
#endif

namespace zq::platform
{
namespace
{
// An absolute path from the variable, or none. Relative values are taken from the working
// folder, so that a command line run from a build folder may pass "data".
juce::File folderFromVariable (const char* name)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (name, {});
    if (value.isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}
} // namespace

juce::File getUserDataBase()
{
    if (auto overridden = folderFromVariable (userDataBaseVariable); overridden != juce::File())
        return overridden;
#if JUCE_MAC
    return getRealUserHomeDirectory().getChildFile ("Library").getChildFile ("Application Support");
#else
    // Only an absolute $XDG_DATA_HOME counts: relative values are to be ignored.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return getRealUserHomeDirectory().getChildFile (".local").getChildFile ("share");
#endif
}

juce::File getSystemDataBase()
{
    if (auto overridden = folderFromVariable (systemDataBaseVariable); overridden != juce::File())
        return overridden;
#if JUCE_MAC
    return juce::File ("/Library/Application Support");
#else
    return juce::File (QM_INSTALL_DATADIR);
#endif
}
} // namespace zq::platform
