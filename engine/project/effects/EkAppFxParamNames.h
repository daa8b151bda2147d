#pragma once

#include "engine/core/EkByteArray.h"
#include "engine/core/EkString.h"

#include <cstring>

// Effect parameter names come as UTF-8 and are looked up as Latin-1 bytes;
// ASCII is both, so it is taken as it stands.
inline CEkByteArray EkFxParamName(const char* name)
{
    for (const char* c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return CEkString(name).toLatin1();
    }
    return CEkByteArray(name);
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
