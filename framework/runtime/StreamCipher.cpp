/*
 * Keeps a table of 256 byte values that the key shuffles and each processed byte shuffles further.
 * The position carries over between process calls, so a stream may be handed over in pieces of any
 * size. setKey comes first, since process leaves the buffer unchanged without a key, and calling
 * it again starts over.
 */
#include "framework/runtime/StreamCipher.h"

#include "qm_box_key.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zq
{
void StreamCipher::setKey (const std::uint8_t* newKey, std::size_t newKeyLength, std::int32_t newRekeyPeriod)
{
    // An empty key would leave the schedule without bytes to mix: treat it as one zero byte.
    keyLength = std::max<std::size_t> (newKeyLength, 1);
    key = std::make_unique<std::uint8_t[]> (keyLength);
    if (newKey != nullptr && newKeyLength > 0)
        std::memcpy (key.get(), newKey, newKeyLength);
    rekeyPeriod = newRekeyPeriod;
    schedule_();
}

void StreamCipher::schedule_()
{
    for (int n = 0; n < 256; ++n)
        state[n] = static_cast<std::uint8_t> (n);

    int k = 0;
    for (int n = 0; n < 256; ++n)
    {
        k = (k + key[static_cast<std::size_t> (n) % keyLength] + state[n]) & 0xff;
        std::swap (state[n], state[k]);
    }
    i = j = 0;
    counter = 0;
}

void StreamCipher::process (std::uint8_t* buffer, std::size_t length)
{
    if (key == nullptr)
        return;

    for (std::size_t n = 0; n < length; ++n)
    {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap (state[i], state[j]);
        const auto keyStreamByte = state[(state[i] + state[j]) & 0xff];

        ++counter;
        // The key byte is already taken, so the restart acts from the next one: with a period of
        // 4, byte 4 meets the same key byte as byte 0.
        if (rekeyPeriod > 0 && counter % static_cast<std::uint32_t> (rekeyPeriod) == 0)
            schedule_();

        buffer[n] ^= keyStreamByte;
    }
}

const std::uint8_t* getResourceBoxKey()
{
    static_assert (sizeof (qm_generated::resourceBoxKey) == resourceBoxKeyLength);
    return qm_generated::resourceBoxKey;
}
} // namespace zq
