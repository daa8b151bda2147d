/*
 * Turns bytes into strings for a character set chosen by number, and maps codec names to those
 * numbers. Latin-1 calls are independent of each other, while UTF-8 calls share m_state, so the
 * pieces of one stream must go through the same decoder in order.
 */
#include "engine/core/text/EkTextDecoder.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"

#include <cstring>

CEkString CEkTextDecoder::toUnicode(const char* bytes, int length)
{
    switch (m_mib) {
    case Latin1Mib: {
        // Without this, a negative length would pass the check below and become a huge size_t
        // count.
        if (length < 0)
            length = 0;
        CEkString result(length, CEkString::Uninitialized);
        if (length)
            EkFromLatin1(result.writableData(), bytes, size_t(length));
        return result;
    }
    case Utf8Mib:
        return EkUtf8DecodeStateful(bytes, length, &m_state);
    default:
        ekWarning("Unsupported mib!");
        return CEkString();
    }
}

CEkString CEkTextDecoder::toUnicode(const CEkByteArray& bytes)
{
    return toUnicode(bytes.constData(), bytes.size());
}

int EkMibForCodecName(const CEkByteArray& name)
{
    static const char* const kLatin1Names[] = {"iso-8859-1", "iso8859-1",  "cp819",
                                               "ibm819",     "iso-ir-100", "csisolatin1"};
    const CEkByteArray lower = name.toLower();
    // Compared whole, terminator included: a name with an embedded zero or
    // extra bytes matches nothing.
    const auto is = [&](const char* candidate) {
        return std::strlen(candidate) == size_t(lower.size()) &&
               std::memcmp(lower.constData(), candidate, size_t(lower.size())) == 0;
    };
    if (is("utf-8"))
        return CEkTextDecoder::Utf8Mib;
    for (const char* candidate : kLatin1Names) {
        if (is(candidate))
            return CEkTextDecoder::Latin1Mib;
    }
    // 0 is no Mib value: a decoder built with it logs a warning on each toUnicode call and decodes
    // nothing.
    return 0;
}
