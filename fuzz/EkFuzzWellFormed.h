#pragma once

#include "engine/core/EkString.h"
#include "engine/io/EkXmlStreamReader.h"

#include <cstdlib>

// A rewriting pass closes what it opened: its output may end early (no root
// at all) but is never malformed.
inline void EkFuzzCheckWellFormed(const CEkString& output)
{
    CEkXmlStreamReader reader(output);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.error() == CEkXmlStreamReader::ErrorNotWellFormed)
        abort();
}
