/*
 * Converts 128-bit ids between their fields and text, and compares and hashes them. Parsing walks
 * the text once with a cursor that checks digits and dashes in order; writing goes through the
 * fields in the same order, so what toString gives parses back to an equal id. Both work on units
 * in place, without intermediate strings.
 */
#include "engine/core/text/EkUuid.h"

#include "engine/core/text/EkString.h"

namespace {

constexpr int kTextLength = 38;
constexpr int kBareLength = 36;

int hexDigit(char16_t unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

// Reads the digits of one field (or a '-', digits 0) from the cursor.
class UuidReader {
public:
    explicit UuidReader(const CEkChar* units) : m_units(units) {}

    // Stores to value only when the whole field is good. The sum has 32 bits, so count may be at
    // most 8. "1f" gives 1 * 16 + 15 = 31.
    template <typename T>
    bool digits(int count, T* value)
    {
        uint32_t accumulated = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = hexDigit(m_units++->unicode());
            if (digit < 0)
                return false;
            accumulated = accumulated * 16 + uint32_t(digit);
        }
        *value = T(accumulated);
        return true;
    }
    bool dash() { return m_units++->unicode() == '-'; }

private:
    const CEkChar* m_units;
};

bool EkParseUuid(const CEkString& text, CEkUuid* id)
{
    const int size = text.size();
    // 32 digits and 4 dashes make 36 units, and a leading brace one more. This check comes first
    // because the reader has no bounds of its own, and it also keeps at(0) off an empty text. A
    // closing brace is not required.
    if (size < kBareLength || (text.at(0).unicode() == '{' && size < kBareLength + 1))
        return false;
    UuidReader reader(text.constData() + (text.at(0).unicode() == '{' ? 1 : 0));
    if (!reader.digits(8, &id->data1) || !reader.dash() || !reader.digits(4, &id->data2) ||
        !reader.dash() || !reader.digits(4, &id->data3) || !reader.dash() ||
        !reader.digits(2, &id->data4[0]) || !reader.digits(2, &id->data4[1]) || !reader.dash())
        return false;
    for (int i = 2; i < 8; ++i)
        if (!reader.digits(2, &id->data4[i]))
            return false;
    return true;
}

void writeHex(CEkChar*& out, uint32_t value, int digits)
{
    static const char kDigits[] = "0123456789abcdef";
    // Highest digit first, with leading zeros: 0xab in 4 digits uses shifts 12, 8, 4, 0 and gives
    // "00ab".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = CEkChar(kDigits[(value >> shift) & 0xf]);
}

void EkWriteUuid(const CEkUuid& id, CEkChar* out)
{
    *out++ = CEkChar('{');
    writeHex(out, id.data1, 8);
    *out++ = CEkChar('-');
    writeHex(out, id.data2, 4);
    *out++ = CEkChar('-');
    writeHex(out, id.data3, 4);
    *out++ = CEkChar('-');
    writeHex(out, id.data4[0], 2);
    writeHex(out, id.data4[1], 2);
    *out++ = CEkChar('-');
    for (int i = 2; i < 8; ++i)
        writeHex(out, id.data4[i], 2);
    *out = CEkChar('}');
}

uint32_t bigEndian(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

} // namespace

CEkUuid::CEkUuid(const CEkString& text)
{
    // A failed parse may already have filled the leading fields, so the whole id is reset.
    if (!EkParseUuid(text, this))
        *this = CEkUuid();
}

bool CEkUuid::isNull() const
{
    return *this == CEkUuid();
}

CEkString CEkUuid::toString() const
{
    // EkWriteUuid must fill every unit: 32 digits, 4 dashes and 2 braces are 38. It adds no
    // terminator.
    CEkString text(kTextLength, CEkString::Uninitialized);
    EkWriteUuid(*this, text.writableData());
    return text;
}

uint32_t CEkUuid::hash(uint32_t seed) const
{
    // data3 goes to the upper half, beside data2 in the lower one. Reading data4 byte by byte
    // keeps the hash independent of the machine's byte order.
    return data1 ^ data2 ^ (uint32_t(data3) << 16) ^ bigEndian(data4) ^ bigEndian(data4 + 4) ^ seed;
}

bool operator==(const CEkUuid& a, const CEkUuid& b)
{
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}
