#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zq
{
/** RC4 with an optional re-key period: the resource box and enciphered asset-box entries are
    read through it. Enciphering and deciphering are the same operation. One object serves one
    run over one stream; any thread, but one object is not shared between threads. */
class StreamCipher
{
public:
    StreamCipher() = default;
    ~StreamCipher() = default;

    StreamCipher (const StreamCipher&) = delete;
    StreamCipher& operator= (const StreamCipher&) = delete;

    /** Copies the key (length at least 1) and runs the key schedule. With a re-key period P
        other than 0 the key stream restarts from the key after every P bytes. */
    void setKey (const std::uint8_t* key, std::size_t keyLength, std::int32_t rekeyPeriod);

    /** Enciphers or deciphers the buffer in place. */
    void process (std::uint8_t* buffer, std::size_t length);
    void process (void* buffer, std::size_t length) { process (static_cast<std::uint8_t*> (buffer), length); }

private:
    void schedule_();

    std::uint8_t state[256]{};
    std::int32_t i = 0, j = 0;
    std::uint32_t counter = 0;
    std::int32_t rekeyPeriod = 0;
    std::unique_ptr<std::uint8_t[]> key;
    std::size_t keyLength = 0;
};

/** The 16 bytes the resource box is enciphered with; the build setting QM_BOX_KEY gives them. */
constexpr std::size_t resourceBoxKeyLength = 16;
const std::uint8_t* getResourceBoxKey();
} // namespace zq
