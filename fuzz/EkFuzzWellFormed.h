#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <cstdlib>

// A rewriting pass closes what it opened: its output may hold no element at
// all (the input had none), but an output with elements is well-formed.
inline void EkFuzzCheckWellFormed(const CEkString& output)
{
    const CEkLatin1String declaration("<?xml version=\"1.0\"?>");
    const int start = output.startsWith(declaration) ? declaration.size() : 0;
    if (output.mid(start).trimmed().isEmpty())
        return;
    CEkXmlStreamReader reader(output);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.error() != CEkXmlStreamReader::ErrorNone)
        abort();
}
