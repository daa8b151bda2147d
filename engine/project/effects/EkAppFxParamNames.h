#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstring>
#include <string_view>

// Effect parameter names come as UTF-8 and are looked up as Latin-1 bytes.
// ASCII is both and is looked up in place; other text goes through the
// holder, whose bytes the view then shows.
inline std::string_view EkFxParamName(const char* name, CEkByteArray* holder)
{
    const char* c = name;
    for (; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            *holder = CEkString(name).toLatin1();
            return std::string_view(holder->constData(), size_t(holder->size()));
        }
    }
    return std::string_view(name, size_t(c - name));
}

// Two misspelt names of published effects, read as the right ones by the
// float and the boolean accessors.
inline const char* EkFxFloatParamAlias(const char* name)
{
    return std::strcmp(name, "Caption SacleX") == 0 ? "Caption ScaleX" : name;
}

inline const char* EkFxBooleanParamAlias(const char* name)
{
    return std::strcmp(name, "Enable MutliSample") == 0 ? "Enable MultiSample" : name;
}
