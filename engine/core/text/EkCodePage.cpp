/*
 * Converts between 8-bit system text and engine strings by way of the UTF-8 codec functions.
 */
#include "engine/core/text/EkCodePage.h"

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextCodec.h"

#include <cstring>

CEkString EkMultiByteToWideChar(const char* bytes, int count)
{
    if (!bytes || count == 0)
        return CEkString();
    if (count < 0)
        count = int(std::strlen(bytes));
    CEkString result(count + 1, CEkString::Uninitialized);
    CEkChar* begin = result.writableData();
    // The system conversion keeps a byte-order mark as U+FEFF.
    CEkChar* out = EkUtf8DecodeWithMarkToBuffer(begin, bytes, size_t(count));
    // Drops a single zero unit, so a count that includes the terminator gives the same text: "ab"
    // with count 3 yields two units.
    if (out > begin && out[-1] == CEkChar())
        --out;
    result.resize(int(out - begin));
    return result;
}

CEkByteArray EkWideCharToMultiByte(const CEkChar* units, int count)
{
    if (!units)
        return CEkByteArray();
    return EkUtf8Encode(units, count);
}
