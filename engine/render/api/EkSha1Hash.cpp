/*
 * Computes a SHA-1 digest incrementally. AddData gathers input in a 64-byte block and processBlock
 * folds each full block into the five state words. Result pads the remainder, folds it in and
 * stores the digest; after that, only Init makes the object ready for new data.
 */
#include "engine/render/api/EkSha1Hash.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits must lie between 1 and 31, since a shift by 32 is undefined.
uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

} // namespace

void CEkSha1Hash::Init()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_blockFill = 0;
    m_length = 0;
    m_finished = false;
}

void CEkSha1Hash::AddData(const char* data, int64_t length)
{
    if (m_finished || !data || length <= 0)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    m_length += uint64_t(length);
    while (length > 0) {
        const uint32_t take = uint32_t(std::min<int64_t>(length, 64 - m_blockFill));
        std::memcpy(m_block + m_blockFill, bytes, take);
        m_blockFill += take;
        bytes += take;
        length -= take;
        // Flushing at once keeps the fill below 64 between calls, which leaves Result room for its
        // 0x80 byte.
        if (m_blockFill == 64) {
            processBlock(m_block);
            m_blockFill = 0;
        }
    }
}

CEkByteArray CEkSha1Hash::Result()
{
    if (!m_finished) {
        const uint64_t bitLength = m_length * 8;
        m_block[m_blockFill++] = 0x80;
        // The last 8 bytes are reserved for the length. A 55-byte message still fits in one block,
        // while 56 bytes bring the fill to 57 and need a second.
        if (m_blockFill > 56) {
            std::memset(m_block + m_blockFill, 0, 64 - m_blockFill);
            processBlock(m_block);
            m_blockFill = 0;
        }
        std::memset(m_block + m_blockFill, 0, 56 - m_blockFill);
        // The bit length is stored high byte first: for 3 bytes of input it is 24, held in byte
        // 63.
        for (int i = 0; i < 8; ++i)
            m_block[56 + i] = static_cast<unsigned char>(bitLength >> (56 - 8 * i));
        processBlock(m_block);
        for (int i = 0; i < 20; ++i)
            m_digest[i] = static_cast<unsigned char>(m_state[i / 4] >> (24 - 8 * (i % 4)));
        m_finished = true;
    }
    return CEkByteArray(reinterpret_cast<const char*>(m_digest), 20);
}

void CEkSha1Hash::processBlock(const unsigned char* block)
{
    uint32_t w[80];
    // Words are assembled high byte first, whatever the host's byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // Unsigned addition wraps modulo 2^32, as the algorithm requires.
        const uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}
