/*
 * Splits integers into bytes and joins them again by shifts alone, so the result does not depend
 * on the machine's byte order.
 */
#pragma once

#include <cstdint>

// The CAF file's integers are little-endian whatever the machine.
inline void EkCafPut32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline void EkCafPut64(unsigned char* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline uint32_t EkCafGet32(const unsigned char* at)
{
    uint32_t value = 0;
    // Starts at the highest byte: the bytes 01 02 00 00 give 0x201, that is 513.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}
inline uint64_t EkCafGet64(const unsigned char* at)
{
    return uint64_t(EkCafGet32(at + 4)) << 32 | EkCafGet32(at);
}
