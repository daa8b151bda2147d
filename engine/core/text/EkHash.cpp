/*
 * Computes the multiply-by-31 hashes, wrapping modulo 2^32; "ab" with seed 0 gives 97 * 31 + 98 =
 * 3105 for both types.
 */
#include "engine/core/text/EkHash.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

uint32_t EkHashString(const CEkString& text, uint32_t seed)
{
    uint32_t h = seed;
    for (const CEkChar ch : text)
        h = h * 31u + ch.unicode();
    return h;
}

uint32_t EkHashByteArray(const CEkByteArray& bytes, uint32_t seed)
{
    uint32_t h = seed;
    for (const char byte : bytes)
        h = h * 31u + static_cast<unsigned char>(byte);
    return h;
}
