#include "framework/ui/box/BoxFiles.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>
#include <map>
#include <mutex>
#include <openssl/evp.h>

namespace zq::box
{
namespace
{
struct BoxFileState
{
    std::mutex directoryLock;
    juce::File directory;
    std::recursive_mutex validationLock;
    std::map<juce::String, bool> validated;
    bool checkDigests = true;
};

BoxFileState& state()
{
    static BoxFileState s;
    return s;
}

// The same MD5 as JUCE's, at OpenSSL's speed, over the file mapped rather than copied out of the
// page cache: the asset check hashes every box before the editor's first frame.
juce::String md5HexOf (const juce::File& file)
{
    const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    const auto size = mapped.getSize();
    if (mapped.getData() != nullptr || size == 0)
    {
        static const unsigned char nothing = 0;
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        const void* data = size > 0 ? mapped.getData() : &nothing;
        if (EVP_Digest (data, size, digest.data(), &length, EVP_md5(), nullptr) == 1 && length == 16)
            return juce::String::toHexString (digest.data(), static_cast<int> (length), 0);
    }
    // Not mappable, or MD5 refused (a FIPS-only OpenSSL): JUCE reads and hashes it instead.
    return juce::MD5 (file).toHexString();
}
} // namespace

void setBoxDirectory (const juce::File& folder)
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.directoryLock);
    if (folder == juce::File() || s.directory != juce::File())
        return;
    s.directory = folder;
}

juce::File getBoxDirectory()
{
    auto& s = state();
    const std::lock_guard<std::mutex> lock (s.directoryLock);
    return s.directory;
}

juce::File getBoxFile (const BoxFileInfo* info)
{
    if (info == nullptr || info->relativePath == nullptr)
        return {};
    auto file = getBoxDirectory();
    if (file == juce::File())
        return {};
    for (const auto& part : juce::StringArray::fromTokens (info->relativePath, "/", ""))
        if (part.isNotEmpty())
            file = file.getChildFile (part);
    return file;
}

void setCheckBoxDigests (bool check)
{
    auto& s = state();
    const std::lock_guard<std::recursive_mutex> lock (s.validationLock);
    s.checkDigests = check;
}

bool isBoxFileValid (const BoxFileInfo* info)
{
    auto& s = state();
    const std::lock_guard<std::recursive_mutex> lock (s.validationLock);
    const auto file = getBoxFile (info);
    // No record or no directory: nothing to look at, and nothing worth remembering.
    if (file == juce::File())
        return false;
    const auto key = file.getFullPathName();
    if (const auto found = s.validated.find (key); found != s.validated.end())
        return found->second;

    bool valid = file.existsAsFile() && file.getSize() == static_cast<juce::int64> (info->byteSize);
    if (valid && s.checkDigests)
        valid = info->md5Hex != nullptr && md5HexOf (file) == juce::String (info->md5Hex);
    s.validated.emplace (key, valid);
    return valid;
}

const std::uint8_t* getAssetBoxKey()
{
    // Not stored as one constant: each byte comes from a small generator.
    static const auto key = []
    {
        std::array<std::uint8_t, assetBoxKeyLength> bytes{};
        std::uint32_t x = 0x9e3779b9u;
        for (auto& b : bytes)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<std::uint8_t> (x >> 11);
        }
        return bytes;
    }();
    return key.data();
}
} // namespace zq::box
