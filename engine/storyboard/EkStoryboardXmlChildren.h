#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"

// Calls child(name) for every start element up to the end tag endName (or
// the document's end, also after a syntax error); the child step must
// consume its element.
template <class F>
void EkForEachXmlChild(CEkXmlStreamReader& reader, CEkLatin1String endName, F child)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement && endName == reader.name())
            return;
        if (token == CEkXmlStreamReader::StartElement)
            child(reader.name().toString());
    }
}
