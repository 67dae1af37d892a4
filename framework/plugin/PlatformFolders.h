#pragma once

#include <juce_core/juce_core.h>

namespace zq::platform
{
// Environment variables that replace the two base folders, for tests and for running the
// program from a build folder. An empty value counts as unset.
inline constexpr const char* userDataBaseVariable = "QUIB_USER_DATA_BASE";
inline constexpr const char* systemDataBaseVariable = "QUIB_SYSTEM_DATA_BASE";

// The folder below which each maker keeps its users' files: "Library/Application Support" in
// the real home on macOS; $XDG_DATA_HOME, else ".local/share" in the real home, on Linux.
juce::File getUserDataBase();

// The folder below which the installer puts the read-only data: "/Library/Application Support"
// on macOS; the data folder of the installation prefix on Linux.
juce::File getSystemDataBase();
} // namespace zq::platform
