/*
 * Pulls single tags and their attributes out of XML text. The tag search is a plain text scan that
 * needs no well-formed input, while attribute parsing runs the stream reader and stops after one
 * start element.
 */
#include "engine/io/xml/EkXmlFragment.h"

#include "engine/io/xml/EkXmlStreamReader.h"

namespace {

bool endsTagName(CEkChar ch)
{
    switch (ch.unicode()) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '>':
    case '/':
        return true;
    default:
        return false;
    }
}

} // namespace

CEkString EkExtractXmlTag(const CEkString& text, const CEkString& tagName)
{
    CEkString opening(CEkChar('<'));
    opening += tagName;
    int start = text.indexOf(opening);
    while (start != -1) {
        const int nameEnd = start + opening.size();
        if (nameEnd < text.size() && endsTagName(text.at(nameEnd))) {
            const int close = text.indexOf(CEkChar('>'), nameEnd);
            if (close == -1)
                return CEkString();
            return text.mid(start, close - start + 1);
        }
        // The hit was only a prefix of a longer name, so the search goes on. For "textTrack" in
        // <textTrackStyle/><textTrack>, the hit at 0 fails on 'S' and the one at 17 matches.
        start = text.indexOf(opening, start + 1);
    }
    return CEkString();
}

CEkStringHashMap EkParseXmlAttributes(const CEkString& xml, const CEkStringHashSet& wanted)
{
    CEkStringHashMap result;
    CEkXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        for (const CEkXmlStreamAttribute& attribute : reader.attributes()) {
            CEkString name = attribute.name().toString();
            if (wanted.count(name))
                result.emplace(std::move(name), attribute.value().toString());
        }
        // Stopping here means that errors after the first start tag do not matter.
        break;
    }
    return result;
}
