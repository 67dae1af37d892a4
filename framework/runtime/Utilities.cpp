/*
 * Independent helpers for number texts, version comparison, base 64 and folders. The two
 * formatters share a pattern: the sign is split off as a prefix, then the magnitude picks the unit
 * and the number of decimals. The decoder overload that returns a block delegates to the one that
 * fills a block. The folder check with a message box likewise delegates to the one that takes a
 * callback, which decides by the state found on disk at the end.
 */
#include "framework/runtime/Utilities.h"

#include "framework/runtime/SafeFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace zq
{
namespace
{
juce::String withDecimals (float value, int decimals)
{
    return juce::String ((double)value, decimals);
}

// Rounded to the nearest integer, ties to even, written without decimals.
juce::String rounded (float value)
{
    const auto whole = std::nearbyint ((double)value);
    // The limit lies just below 2^63, so the cast cannot overflow. A NaN fails the comparison and
    // also takes the floating-point path.
    if (std::abs (whole) < 9.0e18)
        return juce::String ((juce::int64)whole);
    return juce::String (whole); // infinities and values beyond 64 bits
}

struct PrefixedNumber
{
    juce::String prefix;
    float magnitude;
};

PrefixedNumber splitSign (float value, const juce::String& positivePrefix, const juce::String& negativePrefix)
{
    // Zero, minus zero and NaN are not below zero and so get the positive prefix.
    return {value < 0.0f ? negativePrefix : positivePrefix, std::abs (value)};
}
} // namespace

juce::String formatValueWithPrefix (float value, bool kilo, bool milli, const juce::String& positivePrefix,
                                    const juce::String& negativePrefix)
{
    const auto [prefix, e] = splitSign (value, positivePrefix, negativePrefix);
    // Handled first, because with `milli` set a zero would otherwise be written as "0.00 m".
    if (value == 0.0f)
        return prefix + "0.0";

    if (milli && e < 1.0f)
    {
        const auto m = e * 1000.0f;
        // Fewer decimals as the number grows: 0.00512 gives "5.12 m", 0.0512 gives "51.2 m" and
        // 0.512 gives "512 m".
        const auto digits = e < 0.01f ? withDecimals (m, 2) : e < 0.1f ? withDecimals (m, 1) : rounded (m);
        return prefix + digits + " m";
    }
    if (kilo && e >= 1000.0f)
    {
        const auto k = e / 1000.0f;
        // 1500 is written as "1.50 k" and 15000 as "15.0 k".
        return prefix + withDecimals (k, e >= 10000.0f ? 1 : 2) + " k";
    }
    if (e < 1.0f)
        return prefix + withDecimals (e, 3);
    if (e < 10.0f)
        return prefix + withDecimals (e, 2);
    if (e < 100.0f)
        return prefix + withDecimals (e, 1);
    return prefix + rounded (e);
}

juce::String formatValueWithPrefixTwoDigits (float value, bool kilo, bool milli,
                                             const juce::String& positivePrefix,
                                             const juce::String& negativePrefix)
{
    const auto [prefix, e] = splitSign (value, positivePrefix, negativePrefix);
    if (value == 0.0f)
        return prefix + "0.0";

    if (milli && e < 1.0f)
    {
        const auto m = e * 1000.0f;
        // 0.0051 gives "5.1 m" and 0.051 gives "51 m".
        return prefix + (e < 0.01f ? withDecimals (m, 1) : rounded (m)) + " m";
    }
    if (kilo && e >= 1000.0f)
    {
        const auto k = e / 1000.0f;
        // 1500 is written as "1.5 k" and 15000 as "15 k".
        return prefix + (e >= 10000.0f ? rounded (k) : withDecimals (k, 1)) + " k";
    }
    if (e < 1.0f)
        return prefix + withDecimals (e, 2);
    if (e < 10.0f)
        return prefix + withDecimals (e, 1);
    return prefix + rounded (e);
}

juce::StringArray splitIntoTokens (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, " \t\r\n", "\"");
    return tokens;
}

namespace
{
// The leading integer of a version part, 0 without one; saturates instead of overflowing.
juce::int64 leadingNumber (const juce::String& part)
{
    auto text = part.trimStart().getCharPointer();
    juce::int64 number = 0;
    while (juce::CharacterFunctions::isDigit (*text))
    {
        // Limiting the value at each digit keeps the next multiplication by ten well inside 64
        // bits.
        number = juce::jmin ((juce::int64)std::numeric_limits<int>::max(),
                             number * 10 + (juce::int64) (*text - '0'));
        ++text;
    }
    return number;
}

// "1.10.2-beta" gives 1, 10, 2. The text is cut at the first "-" before splitting, so dots after
// it add no parts.
std::vector<juce::int64> versionNumbers (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version.upToFirstOccurrenceOf ("-", false, false), ".", "");
    std::vector<juce::int64> numbers;
    for (const auto& part : parts)
        numbers.push_back (leadingNumber (part));
    return numbers;
}
} // namespace

void setNumberAttribute (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    if (std::isnan (value))
        element.setAttribute (name, "nan");
    else
        element.setAttribute (name, value);
}

int compareVersionStrings (const juce::String& a, const juce::String& b)
{
    const auto left = versionNumbers (a);
    const auto right = versionNumbers (b);
    // Runs to the longer list and fills the shorter with zeros, so "1.2" equals "1.2.0". Parts
    // compare as numbers, which puts "1.10" after "1.9".
    for (size_t i = 0; i < std::max (left.size(), right.size()); ++i)
    {
        const auto l = i < left.size() ? left[i] : 0;
        const auto r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

//==============================================================================
namespace
{
// A character's position is its six-bit value; `base64Digit` computes the inverse and must stay in
// step with this order.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit (juce::juce_wchar c)
{
    if (c >= 'A' && c <= 'Z')
        return (int)(c - 'A');
    if (c >= 'a' && c <= 'z')
        return (int)(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return (int)(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

juce::String base64Encode (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    std::string text;
    // Every started group of three bytes takes four characters: 4 bytes need 8.
    text.reserve ((size + 2) / 3 * 4);

    for (size_t i = 0; i < size; i += 3)
    {
        const auto remaining = size - i;
        // Packs up to three bytes into 24 bits, with zeros for absent ones. The single byte 0x4D
        // gives 0x4D0000, whose first two six-bit digits are 19 and 16, so the text is "TQ==".
        const juce::uint32 group = ((juce::uint32)bytes[i] << 16) |
                                   (remaining > 1 ? (juce::uint32)bytes[i + 1] << 8 : 0u) |
                                   (remaining > 2 ? (juce::uint32)bytes[i + 2] : 0u);
        text += base64Alphabet[(group >> 18) & 63];
        text += base64Alphabet[(group >> 12) & 63];
        text += remaining > 1 ? base64Alphabet[(group >> 6) & 63] : '=';
        text += remaining > 2 ? base64Alphabet[group & 63] : '=';
    }
    return juce::String (text);
}

void base64Decode (const juce::String& text, juce::MemoryBlock& result)
{
    result.reset();
    juce::MemoryOutputStream out (result, false);
    juce::uint32 group = 0;
    // Counts the digits gathered in `group`. "TQ" leaves two of them, 19 and 16, making 1232;
    // shifted right by 4 that is 77, or 0x4D again. A single digit left at the end holds just six
    // bits and yields no byte.
    int digits = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '=')
            break;
        const auto digit = base64Digit (c);
        // Skipped characters do not count as digits, so line breaks may fall inside a group.
        if (digit < 0)
            continue;
        group = (group << 6) | (juce::uint32)digit;
        if (++digits == 4)
        {
            out.writeByte ((char)(group >> 16));
            out.writeByte ((char)(group >> 8));
            out.writeByte ((char)group);
            group = 0;
            digits = 0;
        }
    }
    // A final group of two or three characters carries one or two bytes.
    if (digits == 2)
        out.writeByte ((char)(group >> 4));
    else if (digits == 3)
    {
        // Three digits hold 18 bits, of which the upper 16 are data, hence the shifts by 10 and 2.
        out.writeByte ((char)(group >> 10));
        out.writeByte ((char)(group >> 2));
    }
    // The stream may grow the block beyond what was written; flushing trims it to the real size.
    out.flush();
}

juce::MemoryBlock base64Decode (const juce::String& text)
{
    juce::MemoryBlock result;
    base64Decode (text, result);
    return result;
}

//==============================================================================
namespace
{
bool isWritableDirectory (const juce::File& folder)
{
    // Both tests are needed: for a path that does not exist, JUCE's `hasWriteAccess` answers for
    // the parent folder.
    return folder.isDirectory() && folder.hasWriteAccess();
}
} // namespace

bool ensureWritableFolder (const juce::File& folder, const juce::String& applicationName,
                           const std::function<bool (const juce::String&, const juce::String&)>& confirm)
{
    if (isWritableDirectory (folder))
        return true;

    if (folder.existsAsFile())
    {
        const auto title =
            applicationName.isEmpty() ? juce::String ("Warning!") : applicationName + " alert!";
        const auto message = "The following path must be a folder, but it appears to be a file instead:\n" +
                             folder.getFullPathName() +
                             "\nDelete the file and create the folder in its place?";
        // A refusal leaves the file untouched. `confirm` must be callable, as an empty
        // std::function throws here.
        if (!confirm (title, message))
            return false;
        // The result is not tested at this point: if the file remains, no folder is created and
        // the last check returns false.
        folder.deleteFile();
    }

    // Another process may be making the same folders at this moment.
    if (!folder.exists())
        createFolderTree (folder);

    // Judged by the state on disk, so a folder that another process made in the meantime counts as
    // success.
    return isWritableDirectory (folder);
}

bool ensureWritableFolder (const juce::File& folder, const juce::String& applicationName)
{
    return ensureWritableFolder (folder, applicationName,
                                 [] (const juce::String& title, const juce::String& message)
                                 {
                                     // With a null callback the box waits for the user and returns
                                     // the answer.
                                     return juce::AlertWindow::showOkCancelBox (
                                         juce::MessageBoxIconType::WarningIcon, title, message, {}, {},
                                         nullptr, nullptr);
                                 });
}

juce::File getRealUserHomeDirectory()
{
    // The strings of `entry` point into this buffer, so it must live until the path has been
    // copied into a String.
    std::vector<char> buffer (16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 means just that the search ran without error; a user without an entry is
    // reported by a null `found`. An entry too large for the buffer gives an error and leads to
    // the fallback.
    if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != 0)
        return juce::File (juce::String::fromUTF8 (found->pw_dir));

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace zq
