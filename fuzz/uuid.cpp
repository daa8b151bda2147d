// Reads arbitrary text as a UUID. An id read writes back as 38 units of
// braces, dashes and lower-case hexadecimal digits, which read back to the
// same id.
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkUuid.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cstdint>

namespace {

bool isLowerHexDigit(char16_t unit)
{
    return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f');
}

bool wellFormed(const CEkString& text)
{
    if (text.size() != 38 || text.at(0) != CEkChar('{') || text.at(37) != CEkChar('}'))
        return false;
    for (int i = 1; i < 37; ++i) {
        const char16_t unit = text.at(i).unicode();
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? unit != '-' : !isLowerHexDigit(unit))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkUuid id(CEkString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    const CEkString text = id.toString();
    EkFuzzCheck(wellFormed(text) && CEkUuid(text) == id);
    return 0;
}
