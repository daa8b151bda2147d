#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <QString>

#include <ostream>
#include <string>

// Readable failure output for engine strings in GoogleTest.
inline void PrintTo(const CEkString& string, std::ostream* os)
{
    if (string.isNull()) {
        *os << "(null)";
        return;
    }
    *os << '"' << string.toQString().toStdString() << '"';
}

// An engine string from a list of UTF-16 units.
inline CEkString EkUnits(std::initializer_list<char16_t> units)
{
    return CEkString(reinterpret_cast<const CEkChar*>(units.begin()), int(units.size()));
}

inline CEkByteArray EkBytes(std::initializer_list<unsigned char> bytes)
{
    return CEkByteArray(reinterpret_cast<const char*>(bytes.begin()), int(bytes.size()));
}

// An engine string from UTF-8 text.
inline CEkString EkStr(const std::string& text)
{
    return CEkString::fromUtf8(text.data(), int(text.size()));
}

// An engine string as UTF-8, to compare with literals.
inline std::string EkU8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}
