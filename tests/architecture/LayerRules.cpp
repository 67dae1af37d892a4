/*
 * Decides which folder may use which, and lists where the includes and the build's targets depart
 * from that. A path is first reduced to its layer by folderOf, then mayInclude asks the table of
 * layers and the exceptions for single files. includeBreaches applies this to the quoted includes
 * of the source files, buildBreaches to the links and sources that readTargets took from the
 * build's description. Targets are known only by folder, so links are matched more loosely than
 * files. Waived breaches are still reported; isWaived lets the caller drop them.
 */
#include "tests/architecture/LayerRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace layers
{
namespace
{
namespace fs = std::filesystem;

// Folders whose files and targets are judged. tests/ is absent, so it may use everything, but the
// others are still judged when they use it.
const char* const checkedFolders[] = {"framework", "family", "product", "app", "tools", "bench", "support"};
// What counts as ours. A path that starts with another name is taken for a library's and always
// permitted.
const char* const ourTopFolders[] = {"framework", "family",    "product", "app",   "tools",  "bench",
                                     "tests",     "resources", "scripts", "cmake", "support"};
// A new layer needs an entry here and a row in the table below. Without the entry its files belong
// to "?", which may use none of our folders; without the row it may use only itself and what the
// narrow edges grant. The folders under tools/ are absent because folderOf names them by itself.
const char* const layerFolders[] = {"product/dsp",
                                    "product/engine",
                                    "product/editor",
                                    "framework/runtime",
                                    "framework/presets",
                                    "framework/plugin",
                                    "framework/ui",
                                    "framework/standalone",
                                    "family",
                                    "app",
                                    "bench",
                                    "support",
                                    "tests"};

// Who may include whom, folder by folder. JUCE's modules are not ours and not checked: the GUI
// module in framework/runtime is there for the preference carers nested in PreferencesSet.
// Each tool folder under tools/ follows the "tools" row; any folder includes its own files.
const std::map<std::string, std::set<std::string>> allowed = {
    {"product/dsp", {}},
    {"framework/runtime", {}},
    {"framework/presets", {"framework/runtime"}},
    {"framework/plugin", {"framework/presets", "framework/runtime"}},
    {"framework/ui", {"framework/plugin", "framework/presets", "framework/runtime"}},
    {"framework/standalone", {"framework/plugin", "framework/runtime"}},
    {"family", {"framework/ui", "framework/plugin", "framework/presets", "framework/runtime"}},
    {"product/engine",
     {"family", "framework/ui", "framework/plugin", "framework/presets", "framework/runtime", "product/dsp"}},
    {"product/editor", {"product/engine", "family", "framework/ui", "framework/plugin", "framework/runtime"}},
    {"app", {"framework/standalone"}},
    // What they build on, never tests/; a tool shares only tools/common with the others.
    {"tools",
     {"tools/common", "product/dsp", "product/engine", "product/editor", "family", "framework/ui",
      "framework/plugin", "framework/presets", "framework/runtime", "framework/standalone"}},
    // The JUCE assertion watch the test and benchmark mains share; it builds on nothing of ours.
    {"support", {}},
    {"bench",
     {"support", "product/dsp", "product/engine", "product/editor", "family", "framework/ui",
      "framework/plugin", "framework/presets", "framework/runtime", "framework/standalone"}},
};

// Edges for some files only: from a file (or a folder ending in '/') to a file (or folder).
struct Narrow
{
    // The final '/' decides the meaning: with it the text covers everything below a folder,
    // without it exactly one file.
    const char* from;
    const char* to;
    const char* reason;
};
// These add to the table. Every file in family/ may include TPublicEffect.h, for example, but no
// other header of product/dsp.
const Narrow narrowEdges[] = {
    {"family/", "product/dsp/TPublicEffect.h", "the family setup holds the desk engine's host wrapper"},
    {"product/engine/Core.cpp", "product/editor/", "the core makes the editor"},
    {"product/engine/Resources.cpp", "product/editor/",
     "its resources register the application look-and-feel"},
};

// Links without includes.
const Narrow linkOnlyEdges[] = {
    {"app/", "product/engine/",
     "the program's product: it defines the factory functions the framework declares"},
};

// Sources a target may compile from another folder than its own.
const Narrow borrowedSources[] = {
    {"product/engine/", "product/editor/", "the engine and the editor are one library, qm_product"},
    {"tools/", "tools/common/", "the tools' shared helpers"},
};

// compare cuts the range to the text's length, so a text shorter than the prefix simply gives
// false.
bool startsWith (const std::string& text, const std::string& prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
}

// A file, or a folder ending in '/', matching `pattern` (a file, or a folder ending in '/').
bool matches (const std::string& path, const std::string& pattern)
{
    // The pattern must not be empty, as back() needs a character. Its closing '/' also keeps
    // "app/" from matching a folder such as "apple/".
    return pattern.back() == '/' ? startsWith (path, pattern) : path == pattern;
}

// Only the including side is mapped to the shared row. The included side keeps its full name,
// which is why tools/art may use tools/common, listed in the row, but not tools/box.
std::string rowOf (const std::string& folder)
{
    return startsWith (folder, "tools/") ? "tools" : folder;
}

// Whether a folder (ending in '/') holds the pattern's files, or lies within the pattern's folder.
bool overlaps (const std::string& folder, const std::string& pattern)
{
    // Used for links, where only folders are known: "product/engine/" overlaps
    // "product/engine/Core.cpp", so an exception for that one file permits the link for its whole
    // folder.
    return startsWith (pattern, folder) || matches (folder, pattern);
}

// Both ends must fit the same entry; two entries that each fit one end do not add up to a
// permission.
template <size_t N>
bool anyOverlaps (const Narrow (&edges)[N], const std::string& from, const std::string& to)
{
    return std::any_of (std::begin (edges), std::end (edges),
                        [&] (const Narrow& e) { return overlaps (from, e.from) && overlaps (to, e.to); });
}

// The strict counterpart of anyOverlaps, for when the file itself is known.
template <size_t N>
bool anyMatches (const Narrow (&edges)[N], const std::string& from, const std::string& to)
{
    return std::any_of (std::begin (edges), std::end (edges),
                        [&] (const Narrow& e) { return matches (from, e.from) && matches (to, e.to); });
}

// Empty parts are dropped, so an empty text gives an empty list. The '|' fields of a target line
// are split elsewhere, because there an empty field has to hold its place.
std::vector<std::string> split (const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream (text);
    for (std::string part; std::getline (stream, part, separator);)
        if (!part.empty())
            parts.push_back (part);
    return parts;
}

std::string relativeTo (const fs::path& root, const std::string& absolute)
{
    // Works on the text of the paths alone, so the file need not exist and symbolic links are not
    // followed.
    const auto relative = fs::path (absolute).lexically_normal().lexically_relative (root.lexically_normal());
    const auto text = relative.generic_string();
    // Empty for the root itself and for what lies outside it. With the root /r, /r/tools/art gives
    // "tools/art" and /usr/src/y.cpp gives "../usr/src/y.cpp", hence empty.
    return text.empty() || text == "." || startsWith (text, "..") ? std::string() : text;
}
} // namespace

// An empty result means the path is not ours, "?" that it is ours but in no known layer.
// "family/Menu.h" gives "family", "framework/newthing/Thing.h" gives "?" and
// "juce_core/juce_core.h" gives an empty text.
std::string folderOf (const std::string& path)
{
    const auto top = path.substr (0, path.find ('/'));
    if (std::find (std::begin (ourTopFolders), std::end (ourTopFolders), top) == std::end (ourTopFolders))
        return {};
    if (top == "tools")
    {
        // The search starts behind "tools/", six characters long: "tools/art/Panels.cpp" gives
        // "tools/art", while a file directly in tools/ has no second slash and gives "?".
        const auto end = path.find ('/', 6);
        return end == std::string::npos ? "?" : path.substr (0, end);
    }
    // The longest match wins, so a layer inside another could be listed in any order.
    std::string best;
    for (const std::string layer : layerFolders)
        if (startsWith (path, layer + "/") && layer.size() > best.size())
            best = layer;
    return best.empty() ? "?" : best;
}

bool mayInclude (const std::string& from, const std::string& included)
{
    const auto fromFolder = folderOf (from);
    const auto toFolder = folderOf (included);
    // Asked first, so that even a file in an unknown folder may include a library's header.
    if (toFolder.empty())
        return true;
    // Must come before the comparison below, or two files in unknown folders would pass as being
    // in the same one.
    if (fromFolder == "?" || toFolder == "?")
        return false;
    if (fromFolder == toFolder)
        return true;
    const auto row = allowed.find (rowOf (fromFolder));
    if (row != allowed.end() && row->second.count (toFolder) != 0)
        return true;
    // The last resort takes the full paths, since these exceptions can hang on a single file.
    return anyMatches (narrowEdges, from, included);
}

std::vector<Breach> includeBreaches (const fs::path& root)
{
    // Anchored at the start of the line, so a directive behind // does not count, while spaces
    // around the '#' do no harm. Only quoted includes match; those in angle brackets are never
    // judged.
    static const std::regex include (R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> files;
    for (const std::string folder : checkedFolders)
    {
        // The directory iterator throws on a folder that does not exist, and a test's tree has
        // only a few of them.
        if (!fs::is_directory (root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator (root / folder))
        {
            const auto extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp" || extension == ".mm"))
                files.push_back (relativeTo (root, entry.path().string()));
        }
    }
    // The order of a directory walk is unspecified; sorting makes the report the same on every
    // machine.
    std::sort (files.begin(), files.end());

    std::vector<Breach> breaches;
    for (const auto& file : files)
    {
        std::ifstream in (root / file);
        int number = 0;
        for (std::string line; std::getline (in, line);)
        {
            // Counted before the line is judged, so lines without an include count too and the
            // first is 1.
            ++number;
            std::smatch found;
            if (!std::regex_search (line, found, include) || mayInclude (file, found[1]))
                continue;
            breaches.push_back ({file + ":" + std::to_string (number), file,
                                 folderOf (file) + " -> " + folderOf (found[1]), found[1]});
        }
    }
    return breaches;
}

std::vector<Target> readTargets (const fs::path& description, const fs::path& root)
{
    std::vector<Target> targets;
    // A file that cannot be opened gives an empty result, not an error.
    std::ifstream in (description);
    for (std::string line; std::getline (in, line);)
    {
        if (line.empty())
            continue;
        std::vector<std::string> fields (1); // empty ones kept: a target may link nothing
        for (const char c : line)
            if (c == '|')
                fields.emplace_back();
            else
                fields.back() += c;
        // Guarantees the four fields read below: a short line gets empty ones and surplus fields
        // are cut off.
        fields.resize (4);
        Target target{fields[0], relativeTo (root, fields[1]), split (fields[2], ';'), {}};
        // A target at the root, outside it or in a folder that is not ours is a library's and is
        // left out.
        if (target.folder.empty() || folderOf (target.folder + "/").empty())
            continue;
        // Generated and system sources are dropped by the same test, without dropping their
        // target.
        for (const auto& source : split (fields[3], ';'))
            if (auto relative = relativeTo (root, source); !relative.empty() && !folderOf (relative).empty())
                target.sources.push_back (relative);
        targets.push_back (std::move (target));
    }
    return targets;
}

std::vector<Breach> buildBreaches (const std::vector<Target>& targets)
{
    // The pointers refer into the caller's list, which stays unchanged here. The map's order by
    // name also settles where a cycle is reported.
    std::map<std::string, const Target*> byName;
    for (const auto& target : targets)
        byName[target.name] = &target;

    std::vector<Breach> breaches;
    for (const auto& target : targets)
    {
        const auto top = target.folder.substr (0, target.folder.find ('/'));
        // Skips what a target under tests/ links, but the target stays in byName, so a link to it
        // is still found.
        if (std::find (std::begin (checkedFolders), std::end (checkedFolders), top) ==
            std::end (checkedFolders))
            continue;
        // The slash makes the folder read like a path inside it: folderOf gives "family" for
        // "family/" but "?" for "family" alone.
        const auto from = target.folder + "/";
        const auto fromFolder = folderOf (from);
        for (const auto& link : target.links)
        {
            const auto found = byName.find (link);
            if (found == byName.end())
                continue; // not ours: JUCE, the system's libraries
            const auto to = found->second->folder + "/";
            // The link from qm_product to qm_editor shows why: the row of product/engine lacks
            // product/editor, and the folder is not Core.cpp, so mayInclude refuses. The overlap
            // with the entry for Core.cpp then permits it.
            if (!mayInclude (from, to) && !anyOverlaps (narrowEdges, from, to) &&
                !anyOverlaps (borrowedSources, from, to) && !anyOverlaps (linkOnlyEdges, from, to))
                breaches.push_back ({target.name, target.name, fromFolder + " -> " + folderOf (to), link});
        }
        // Stricter than for links: a target compiles files of its own layer or those
        // borrowedSources grants, even where an include would be permitted.
        for (const auto& source : target.sources)
            if (folderOf (source) != fromFolder && !anyMatches (borrowedSources, from, source))
                breaches.push_back (
                    {target.name, target.name, fromFolder + " -> " + folderOf (source), source});
    }

    // A link that comes back to where it started, found once from its first target by name.
    for (const auto& [name, start] : byName)
    {
        // The names from the start to the current target, in order. It supplies the text of the
        // cycle and shows which targets are already on the way.
        std::vector<std::string> path{name};
        std::function<void (const Target&)> walk = [&] (const Target& at)
        {
            for (const auto& link : at.links)
            {
                const auto next = byName.find (link);
                if (next == byName.end())
                    continue;
                if (link == name)
                {
                    std::string cycle;
                    for (const auto& step : path)
                        cycle += step + " -> ";
                    // A target that links itself ends here at once, as "a -> a".
                    breaches.push_back ({name, name, "a cycle", cycle + name});
                }
                else if (link > name && std::find (path.begin(), path.end(), link) == path.end())
                {
                    path.push_back (link);
                    walk (*next->second);
                    // Taken off again so that the next link starts from the same path.
                    path.pop_back();
                }
            }
        };
        walk (*start);
    }
    return breaches;
}

// The first text is a source file for an include and a target's name for a link or a borrowed
// source. The second is the include as written, the linked target or the source.
const std::vector<Waiver>& waivers()
{
    // The benchmarks reuse fixtures of the tests; they leave tests/ with the shared test helpers.
    static const std::vector<Waiver> list = {
        {"bench/framework/runtime/RealtimePathsBench.cpp", "tests/support/StubAudioProcessor.h",
         "a test fixture"},
        {"bench/framework/plugin/CoreBenchmark.cpp", "tests/fakes/FakeProduct.h", "a test fixture"},
        {"bench/family/ScribblesBenchmark.cpp", "tests/family/EditorTestSupport.h", "a test fixture"},
        {"bench/product/engine/SoakBenchmark.cpp", "tests/product/engine/DeskSoak.h", "a test fixture"},
        {"bench_plugin", "qm_fake_product", "a test fixture"},
        {"bench_scribbles", "qm_test_support", "a test fixture"},
        {"bench_desk_soak", "qm_test_support", "a test fixture"},
        // An object of each main, so that the watch is JUCE's logger before main() runs.
        {"qm_benchmark_main", "support/JuceAssertionWatch.cpp", "the shared assertion watch"},
        {"qm_benchmark_main_elsewhere", "support/JuceAssertionWatch.cpp", "the shared assertion watch"},
    };
    return list;
}

bool isWaived (const Breach& breach)
{
    const auto& list = waivers();
    // Both texts must be equal in full, so a waiver covers one include or link and not a folder.
    // The line number plays no part.
    return std::any_of (list.begin(), list.end(),
                        [&] (const Waiver& w) { return breach.file == w.file && breach.what == w.what; });
}
} // namespace layers
