/*
 * Builds payload bytes in memory through chained calls, whose order is the order of the bytes, and
 * wraps them as a compressed file at the end. Tests can compose valid pieces and then use cut() to
 * end the data early.
 */
#pragma once

#include "engine/core/text/EkByteArray.h"

#include <zlib.h>

#include <cstdint>
#include <string>

// Writes shader collection payloads value by value, little-endian, for
// crafted files.
class XraShaderPayload {
public:
    XraShaderPayload& i16(int16_t value) { return raw(&value, 2); }
    XraShaderPayload& i32(int32_t value) { return raw(&value, 4); }
    XraShaderPayload& boolean(bool value) { return raw(&value, 1); }
    XraShaderPayload& bytes(const std::string& text)
    {
        // The length comes first and no terminator follows, so "main" takes 8 bytes: 04 00 00 00
        // and the four letters.
        i32(int32_t(text.size()));
        return raw(text.data(), text.size());
    }
    // A reflection with every list empty and no local size.
    XraShaderPayload& emptyReflection()
    {
        // Seven 2-byte counts and three 4-byte sizes make 26 zero bytes.
        for (int list = 0; list < 7; ++list)
            i16(0);
        return i32(0).i32(0).i32(0);
    }
    XraShaderPayload& key(int32_t version, int32_t flags) { return i32(1).i32(version).i32(flags); }
    XraShaderPayload& variant(int32_t version, int32_t flags, const std::string& source)
    {
        return key(version, flags).bytes(source).bytes("main").i32(0);
    }

    const std::string& payload() const { return m_payload; }
    // The same payload without its last `count` bytes.
    XraShaderPayload cut(size_t count) const
    {
        XraShaderPayload shorter(*this);
        // count must not exceed the payload's size, or the unsigned subtraction wraps to a huge
        // length. The original is left unchanged.
        shorter.m_payload.resize(m_payload.size() - count);
        return shorter;
    }
    // The file: the payload's length big-endian, then the payload deflated.
    CEkByteArray file() const
    {
        uLongf packedSize = compressBound(uLong(m_payload.size()));
        std::string packed(packedSize, '\0');
        // packedSize goes in as the room available and comes out as the bytes used, so only that
        // many are appended below.
        compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(m_payload.data()), uLong(m_payload.size()), 9);
        const uint32_t length = uint32_t(m_payload.size());
        // Shifting makes the order independent of the host: 300 bytes give 00 00 01 2C.
        const char header[4] = {char(length >> 24), char(length >> 16), char(length >> 8),
                                char(length)};
        CEkByteArray bytes(header, 4);
        bytes.append(packed.data(), int(packedSize));
        return bytes;
    }

private:
    XraShaderPayload& raw(const void* data, size_t size)
    {
        // Copies numbers as the host stores them, so the little-endian layout relies on a
        // little-endian host.
        m_payload.append(static_cast<const char*>(data), size);
        return *this;
    }

    std::string m_payload;
};
