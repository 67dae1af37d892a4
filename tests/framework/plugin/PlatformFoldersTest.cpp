// Where the user and installed-data folders are based, and how the environment moves them.
#include "framework/plugin/PlatformFolders.h"

#include "framework/runtime/Utilities.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace
{
// Sets (or unsets, for none) an environment variable for the scope, then puts it back.
class ScopedVariable
{
public:
    ScopedVariable (const char* variableName, std::optional<std::string> value)
        : name (variableName)
    {
        // The text is copied into a string before apply() runs, because setenv or unsetenv may
        // invalidate the pointer that getenv returned.
        if (const auto* old = std::getenv (name))
            previous = old;
        apply (value);
    }
    // An absent previous value goes to apply() as none, so a variable that did not exist before is
    // removed again instead of being left behind as an empty one.
    ~ScopedVariable() { apply (previous); }

private:
    void apply (const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    // None means the variable was not set at all, which is kept distinct from an empty string,
    // since the cases below test both.
    std::optional<std::string> previous;
};

struct BaseCase
{
    const char* description;
    std::optional<std::string> overrideValue;
    std::optional<std::string> xdgDataHome;
    juce::File expected;
};
} // namespace

TEST (PlatformFolders, UserBaseFollowsOverrideThenXdgThenRealHome)
{
    const auto home = zq::getRealUserHomeDirectory();
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const BaseCase cases[] = {
        {"nothing set", std::nullopt, std::nullopt, home.getChildFile (".local/share")},
        {"empty XDG_DATA_HOME", std::nullopt, std::string(), home.getChildFile (".local/share")},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, std::string ("data"),
         home.getChildFile (".local/share")},
        {"absolute XDG_DATA_HOME", std::nullopt, std::string ("/srv/xdg"), juce::File ("/srv/xdg")},
        {"override wins over XDG", std::string ("/srv/user"), std::string ("/srv/xdg"),
         juce::File ("/srv/user")},
        {"relative override is taken from the working folder", std::string ("base"), std::nullopt,
         cwd.getChildFile ("base")},
        {"empty override counts as unset", std::string(), std::string ("/srv/xdg"), juce::File ("/srv/xdg")},
    };
    for (const auto& c : cases)
    {
        // Both variables are forced in each case, even to unset, so values from the developer's
        // own environment cannot leak in. The two scopes end with the loop body, so no case sees
        // the settings of the one before.
        ScopedVariable overrideBase (zq::platform::userDataBaseVariable, c.overrideValue);
        ScopedVariable xdg ("XDG_DATA_HOME", c.xdgDataHome);
        // The answer has to change between cases within one process, so a result cached from the
        // first call would fail here.
        EXPECT_EQ (zq::platform::getUserDataBase(), c.expected) << c.description;
    }
}

TEST (PlatformFolders, SystemBaseIsTheInstallDataFolderUnlessOverridden)
{
    {
        ScopedVariable overrideBase (zq::platform::systemDataBaseVariable, std::nullopt);
        const auto base = zq::platform::getSystemDataBase();
        EXPECT_TRUE (base.isAbsolutePath (base.getFullPathName()));
        // Only the last path element is pinned, because the part in front of it depends on where
        // the build or installation lives.
        EXPECT_EQ (base.getFileName(), "share") << base.getFullPathName();
    }
    {
        ScopedVariable overrideBase (zq::platform::systemDataBaseVariable, std::string ("/opt/quib/data"));
        EXPECT_EQ (zq::platform::getSystemDataBase(), juce::File ("/opt/quib/data"));
    }
}
