#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace zq::box
{
/** One installed asset-box file: its path below the box directory ("folder/…/name.box"), its
    exact size and its MD5 digest in lower-case hexadecimal. The catalogue owns the records for
    the life of the process; the texts are constants of the program. */
struct BoxFileInfo
{
    const char* relativePath = nullptr;
    std::int32_t byteSize = 0;
    const char* md5Hex = nullptr;
};

/** Sets the folder the boxes are looked up in, unless another non-empty folder is already set:
    the first non-empty folder stays for the life of the process. Message thread. */
void setBoxDirectory (const juce::File& folder);
juce::File getBoxDirectory();

/** The file of a record below the box directory; the empty File for no record or while no box
    directory is set. Any thread. */
juce::File getBoxFile (const BoxFileInfo* info);

/** True when the file exists as a file, has the record's size and (while digests are checked)
    its MD5 digest in lower-case hexadecimal equals the record's. The first answer for a path is
    kept for the process, failures included. Any thread: one lock serialises the checks. */
bool isBoxFileValid (const BoxFileInfo* info);

/** Digests are checked from the start; with the check off only existence and size count.
    Nothing in the application turns it off. */
void setCheckBoxDigests (bool check);

/** The 16-byte key of enciphered (".rc4") box entries, put together at run time. */
constexpr std::size_t assetBoxKeyLength = 16;
const std::uint8_t* getAssetBoxKey();
} // namespace zq::box
