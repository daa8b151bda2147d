#pragma once

#include <cstddef>
#include <cstdint>

// Reads big-endian bit fields, most significant bit first, and Exp-Golomb
// codes. Every read that would pass the end fails and leaves ok() false.
class CEkBitReader {
public:
    CEkBitReader(const uint8_t* data, size_t length) : m_data(data), m_bits(uint64_t(length) * 8) {}

    // 1 to 32 bits.
    uint32_t bits(int count);
    bool flag() { return bits(1) != 0; }
    uint32_t ue();
    void skip(uint64_t count);
    void skipUe() { ue(); }

    bool ok() const { return m_ok; }
    uint64_t position() const { return m_position; }
    uint64_t remaining() const { return m_ok ? m_bits - m_position : 0; }

private:
    bool take(uint64_t count);
    uint32_t peek32() const;

    const uint8_t* m_data;
    uint64_t m_bits;
    uint64_t m_position = 0;
    bool m_ok = true;
};
