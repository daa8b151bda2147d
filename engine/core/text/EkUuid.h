#pragma once

#include <cstdint>

class CEkString;

// A 128-bit identifier with the text form
// {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} in lower-case hexadecimal digits.
class CEkUuid {
public:
    CEkUuid() = default;
    // Text that does not parse gives the null id. The braces are optional
    // and anything after the last digit is ignored.
    explicit CEkUuid(const CEkString& text);

    bool isNull() const;
    CEkString toString() const;
    uint32_t hash(uint32_t seed = 0) const;

    friend bool operator==(const CEkUuid& a, const CEkUuid& b);
    friend bool operator!=(const CEkUuid& a, const CEkUuid& b) { return !(a == b); }

    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};
