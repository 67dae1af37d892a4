#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The allowed edges between the source folders, and the checks of the tree against them: which
// folder's files may include which, which targets may link which, which sources a target may
// compile. Paths are relative to the repository root, with '/'.
namespace layers
{
// The layer of a path: its folder ("framework/ui", "tools/art"); "?" for a folder of ours that is
// no layer; empty for a path that is not ours (a generated or system header).
std::string folderOf (const std::string& path);

// Whether the file `from` may include `included`; for links and sources, the two are the
// folders of the targets or the source, each followed by '/'.
bool mayInclude (const std::string& from, const std::string& included);

// An edge the table does not allow.
struct Breach
{
    std::string where; // "family/QuibsBurgerMenu.cpp:14", or a target's name
    std::string file;  // the file without its line, or the target's name
    std::string edge;  // "family -> framework/standalone"
    std::string what;  // the included path, the linked target, the compiled source, a cycle

    std::string text() const { return where + ": " + edge + " (" + what + ")"; }
};

// Every `#include "…"` of ours in the checked folders' sources that the table does not allow.
std::vector<Breach> includeBreaches (const std::filesystem::path& root);

// One build target as CMake made it: where it is defined, what it links, what it compiles.
struct Target
{
    std::string name;
    std::string folder;               // relative to the root
    std::vector<std::string> links;   // target names
    std::vector<std::string> sources; // relative to the root; those outside it are left out
};

// The targets of the checked folders in the build's description: one line per target,
// "name|folder|link;link|source;source", with absolute paths.
std::vector<Target> readTargets (const std::filesystem::path& description, const std::filesystem::path& root);

// Links between the targets that the table does not allow, sources compiled into a target of
// another folder, and links that come back to where they started.
std::vector<Breach> buildBreaches (const std::vector<Target>& targets);

// A breach that waits for its mending in a folder of other work: its file (or target) and what.
struct Waiver
{
    const char* file;
    const char* what;
    const char* reason;
};
const std::vector<Waiver>& waivers();
bool isWaived (const Breach& breach);
} // namespace layers
