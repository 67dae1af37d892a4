// The product's version, version code and build id are typed once, beside project() in the top
// CMakeLists.txt: every source, tool and installed record of ours takes them from the build, so a
// version bump there alone gives a program that accepts its own installation. Tests, fixtures and
// shipped data keep their literals.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error; topSetting and
// identityLiterals then find nothing, and the test's assertions report it.
std::string readText (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first group of `pattern` in the top CMakeLists.txt.
std::string topSetting (const std::string& pattern)
{
    // The match holds iterators into the text, so the text stays a named local until the group is
    // copied out.
    std::smatch match;
    const auto text = readText (fs::path (QM_SOURCE_DIR) / "CMakeLists.txt");
    return std::regex_search (text, match, std::regex (pattern)) ? match[1].str() : std::string();
}

// The delimiter re is needed because the pattern itself contains )" and would end a plain raw
// string early.
const char* const buildIdSetting = R"re(set\(QM_BUILD_ID "(\w+)"\))re";

struct Literal
{
    std::string what;
    std::regex pattern;
};

// Gives either no literals, when project() has no three-part version, or exactly four; a missing
// build id does not shorten the list.
std::vector<Literal> identityLiterals()
{
    std::smatch v;
    const auto text = readText (fs::path (QM_SOURCE_DIR) / "CMakeLists.txt");
    if (!std::regex_search (text, v, std::regex (R"(project\(\w+ VERSION (\d+)\.(\d+)\.(\d+))")))
        return {};
    // Each part fills one byte: 1.2.3 gives 65536 + 512 + 3 = 66051, written 0x010203 in hex. The
    // parts stay apart only while the last two are below 256.
    const int code = std::stoi (v[1]) * 65536 + std::stoi (v[2]) * 256 + std::stoi (v[3]);
    char hex[16];
    std::snprintf (hex, sizeof hex, "0x%06x", code);
    const auto version = v[1].str() + "\\." + v[2].str() + "\\." + v[3].str();
    const auto buildId = topSetting (buildIdSetting);
    // The neighbours in the patterns keep longer numbers out: 1.2.3 is not found in 11.2.3 or
    // 1.2.34. An empty build id becomes (?!), which matches nothing, since an empty pattern would
    // match each line.
    return {
        {"the version " + v[1].str() + "." + v[2].str() + "." + v[3].str(),
         std::regex ("(^|[^0-9.])" + version + "($|[^0-9]|\\.[^0-9])")},
        {"the version code " + std::to_string (code),
         std::regex ("(^|[^0-9])" + std::to_string (code) + "($|[^0-9])")},
        {"the version code " + std::string (hex), std::regex (hex, std::regex::icase)},
        {"the build id " + buildId, std::regex (buildId.empty() ? std::string ("(?!)") : buildId)},
    };
}

// Our sources outside the tests: code, scripts, build files and the templates the build fills in.
bool isSource (const fs::path& file)
{
    static const std::set<std::string> extensions{".h",  ".hpp", ".cpp",   ".c", ".mm",
                                                  ".py", ".sh",  ".cmake", ".in"};
    // extension() gives the last suffix only, so a template such as installation-info.xml.in
    // counts through ".in".
    return file.filename() == "CMakeLists.txt" || extensions.count (file.extension().string()) > 0;
}

struct Scan
{
    // Kept so that the test can tell a clean tree from one that was not read.
    std::vector<std::string> files;
    std::vector<std::string> hits; // "path:line: what"
};

Scan scanSources (const std::vector<Literal>& literals)
{
    Scan scan;
    const fs::path root (QM_SOURCE_DIR);
    for (const char* folder : {"framework", "family", "product", "app", "tools", "resources", "cmake"})
    {
        // The iterator's constructor throws on a folder that does not exist.
        if (!fs::is_directory (root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator (root / folder))
        {
            // Forward slashes on every platform, as the fixture check and the test's expected
            // paths need.
            const auto relative = fs::relative (entry.path(), root).generic_string();
            if (!entry.is_regular_file() || !isSource (entry.path()) ||
                relative.find ("/fixture") != std::string::npos)
                continue;
            scan.files.push_back (relative);
            std::istringstream lines (readText (entry.path()));
            std::string line;
            for (int number = 1; std::getline (lines, line); ++number)
                for (const auto& literal : literals)
                    if (std::regex_search (line, literal.pattern))
                        scan.hits.push_back (relative + ":" + std::to_string (number) + ": " + literal.what);
        }
    }
    // Directory iteration has no fixed order; sorting keeps the failure text stable.
    std::sort (scan.hits.begin(), scan.hits.end());
    return scan;
}

TEST (ProductIdentity, TheVersionVersionCodeAndBuildIdAreTypedInTheTopCMakeListsAlone)
{
    const auto literals = identityLiterals();
    ASSERT_EQ (literals.size(), 4u) << "no project() with a VERSION in the top CMakeLists.txt";
    // Checked apart from the count, because the fourth literal exists even without a build id.
    ASSERT_FALSE (topSetting (buildIdSetting).empty()) << "no QM_BUILD_ID beside project()";

    const auto scan = scanSources (literals);
    // One known file from each of several folders must have been read; otherwise an empty scan
    // would pass the check for hits.
    for (const char* file :
         {"framework/runtime/ProductIdentity.h", "framework/presets/PresetManager.cpp",
          "product/engine/Core.h", "tools/manual/make-manual.py", "resources/installation-info.xml.in"})
        EXPECT_NE (std::find (scan.files.begin(), scan.files.end(), file), scan.files.end())
            << file << " was not read";
    EXPECT_EQ (scan.hits, std::vector<std::string>());
}
} // namespace
