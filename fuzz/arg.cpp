// Substitutes into arbitrary format text. Input: a field width (a signed
// byte), a fill byte, a form byte (string, signed, unsigned or double), then
// the format and, after a zero byte, the argument's text. The result is as
// long as the format with every lowest-numbered escape replaced by the
// padded argument; without an escape it is the format itself.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct SEscapes {
    int lowest = INT_MAX;
    int count = 0;
    int units = 0;
};

bool isDigit(const CEkString& text, int i)
{
    return i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9';
}

// '%' and one or two ASCII digits, counted the plain way.
SEscapes escapesOf(const CEkString& format)
{
    SEscapes found;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) != CEkChar('%') || !isDigit(format, i + 1))
            continue;
        const int length = isDigit(format, i + 2) ? 3 : 2;
        int number = format.at(i + 1).unicode() - '0';
        if (length == 3)
            number = number * 10 + format.at(i + 2).unicode() - '0';
        if (number < found.lowest)
            found = {number, 0, 0};
        if (number == found.lowest) {
            ++found.count;
            found.units += length;
        }
        i += length - 1;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    EkSetLogFilterLevel(0);
    const int width = int8_t(data[0]);
    const CEkChar fill{char16_t(data[1])};
    const int form = data[2] % 4;
    const char* rest = reinterpret_cast<const char*>(data + 3);
    const size_t restSize = size - 3;
    const void* zero = std::memchr(rest, 0, restSize);
    const size_t formatSize = zero ? size_t(static_cast<const char*>(zero) - rest) : restSize;
    const CEkString format = CEkString::fromUtf8(rest, int(formatSize));
    const CEkString text =
        zero ? CEkString::fromUtf8(rest + formatSize + 1, int(restSize - formatSize - 1))
             : CEkString();

    CEkString argument = text;
    CEkString result;
    switch (form) {
    case 0:
        result = format.arg(text, width, fill);
        break;
    case 1:
        argument = CEkString::number(text.toLongLong());
        result = format.arg(text.toLongLong(), width, 10, fill);
        break;
    case 2:
        argument = CEkString::number(text.toULongLong(nullptr, 16), 16);
        result = format.arg(text.toULongLong(nullptr, 16), width, 16, fill);
        break;
    default:
        argument = CEkString::number(text.toDouble(), 'g', 6);
        result = format.arg(text.toDouble(), width, 'g', 6, fill);
        break;
    }
    const SEscapes escapes = escapesOf(format);
    const int expected = escapes.count
                             ? format.size() - escapes.units +
                                   escapes.count * std::max(std::abs(width), argument.size())
                             : format.size();
    EkFuzzCheck(result.size() == expected && (escapes.count || result == format));
    return 0;
}
