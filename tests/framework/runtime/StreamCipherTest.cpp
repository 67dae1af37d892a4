/*
 * Checks the cipher first against known RC4 results, then for how it carries its state along. The
 * cipher works in place and combines data with a key stream, so ciphering zeros lays the key
 * stream bare; the later tests compare such streams. A key has to be set before processing, and
 * its last argument is the number of bytes after which the stream starts again, with 0 for never.
 */
#include "framework/runtime/StreamCipher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::uint8_t> bytesOf (const std::string& text)
{
    return {text.begin(), text.end()};
}

// A new cipher is made for each call, so the returned stream begins at its first byte. XOR with
// zeros leaves the key stream itself in the buffer.
std::vector<std::uint8_t> keyStream (const std::vector<std::uint8_t>& key, std::int32_t period,
                                     std::size_t length)
{
    std::vector<std::uint8_t> buffer (length, 0);
    zq::StreamCipher cipher;
    cipher.setKey (key.data(), key.size(), period);
    cipher.process (buffer.data(), buffer.size());
    return buffer;
}

TEST (StreamCipher, ReproducesPublishedRc4Vectors)
{
    struct Case
    {
        std::vector<std::uint8_t> key, plain, cipher;
    };
    const Case cases[] = {
        {bytesOf ("Key"), bytesOf ("Plaintext"), {0xbb, 0xf3, 0x16, 0xe8, 0xd9, 0x40, 0xaf, 0x0a, 0xd3}},
        {bytesOf ("Wiki"), bytesOf ("pedia"), {0x10, 0x21, 0xbf, 0x04, 0x20}},
        {bytesOf ("Secret"),
         bytesOf ("Attack at dawn"),
         {0x45, 0xa0, 0x1f, 0x64, 0x5f, 0xc3, 0x5b, 0x38, 0x35, 0x52, 0x54, 0x4b, 0x9b, 0xf5}},
        // RFC 6229, 40-bit key, key stream at offset 0.
        {{0x01, 0x02, 0x03, 0x04, 0x05},
         std::vector<std::uint8_t> (16, 0),
         {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8}},
    };

    for (const auto& c : cases)
    {
        auto buffer = c.plain;
        zq::StreamCipher encipher;
        encipher.setKey (c.key.data(), c.key.size(), 0);
        encipher.process (buffer.data(), buffer.size());
        EXPECT_EQ (buffer, c.cipher) << std::string (c.plain.begin(), c.plain.end());

        // Enciphering and deciphering are the same operation. A second, freshly keyed cipher is
        // needed because the first one has already moved on in its stream.
        zq::StreamCipher decipher;
        decipher.setKey (c.key.data(), c.key.size(), 0);
        decipher.process (buffer.data(), buffer.size());
        EXPECT_EQ (buffer, c.plain);
    }
}

TEST (StreamCipher, PiecewiseProcessingContinuesTheStream)
{
    const auto key = bytesOf ("Secret");
    const auto whole = keyStream (key, 0, 40);

    std::vector<std::uint8_t> pieces (40, 0);
    zq::StreamCipher cipher;
    cipher.setKey (key.data(), key.size(), 0);
    // The cut at byte 7 must leave no trace. If the second call restarted the stream, byte 7 would
    // repeat byte 0.
    cipher.process (pieces.data(), 7);
    cipher.process (pieces.data() + 7, 33);
    EXPECT_EQ (pieces, whole);
}

TEST (StreamCipher, RekeyPeriodRestartsTheKeyStream)
{
    const auto key = bytesOf ("Key");
    // Eight bytes are enough, as the longest period tried is 8 and the index below stays under the
    // period. With period 3, byte 7 must equal byte 7 % 3 = 1 of the unbroken stream.
    const auto plain = keyStream (key, 0, 8);

    for (const std::int32_t period : {1, 3, 8})
    {
        const auto stream = keyStream (key, period, 20);
        for (std::size_t n = 0; n < stream.size(); ++n)
            ASSERT_EQ (stream[n], plain[n % static_cast<std::size_t> (period)])
                << "period " << period << ", byte " << n;
    }
}
} // namespace
