/*
 * Reads bit fields from a byte buffer, with take() as the bounds check ahead of each move. A
 * failed read returns 0 and makes later reads fail too, so a caller can read several fields and
 * check ok() once.
 */
#include "engine/media/bitstream/EkBitReader.h"

bool CEkBitReader::take(uint64_t count)
{
    // The position stays at or below m_bits, so the subtraction cannot wrap.
    if (!m_ok || count > m_bits - m_position) {
        m_ok = false;
        return false;
    }
    return true;
}

uint32_t CEkBitReader::peek32() const
{
    uint32_t value = 0;
    for (uint64_t i = 0; i < 32; ++i) {
        const uint64_t bit = m_position + i;
        const uint32_t b = bit < m_bits ? (m_data[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
        value = (value << 1) | b;
    }
    return value;
}

uint32_t CEkBitReader::bits(int count)
{
    if (count < 1 || count > 32 || !take(uint64_t(count)))
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_position)
        value = (value << 1) | ((m_data[m_position / 8] >> (7 - m_position % 8)) & 1u);
    return value;
}

uint32_t CEkBitReader::ue()
{
    if (!m_ok)
        return 0;
    const uint32_t next = peek32();
    // __builtin_clz is undefined for 0. For the bits 00101, zeros is 2, the next 3 bits give 5,
    // and the result is 4.
    const int zeros = next ? __builtin_clz(next) : 31;
    skip(uint64_t(zeros));
    const uint64_t value = uint64_t(bits(zeros + 1));
    return m_ok ? uint32_t(value - 1) : 0;
}

void CEkBitReader::skip(uint64_t count)
{
    if (take(count))
        m_position += count;
}
