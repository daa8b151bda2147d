// Cuts tags and attributes out of arbitrary text with the XML fragment
// functions. The first line is the tag name, the rest the text. A tag found
// is a piece of the text that opens with '<' and the name and closes with
// '>'; only wanted attributes are returned.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/xml/EkXmlFragment.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* newline = std::memchr(bytes, '\n', size);
    const size_t nameSize = newline ? size_t(static_cast<const char*>(newline) - bytes) : 0;
    const CEkString tagName = CEkString::fromUtf8(bytes, int(nameSize));
    const size_t textStart = newline ? nameSize + 1 : 0;
    const CEkString text = CEkString::fromUtf8(bytes + textStart, int(size - textStart));

    const CEkString tag = EkExtractXmlTag(text, tagName);
    if (!tag.isNull()) {
        EkFuzzCheck(text.indexOf(tag) >= 0);
        CEkString opening("<");
        opening += tagName;
        EkFuzzCheck(tag.startsWith(opening) && tag.endsWith(CEkChar('>')));
    }

    const CEkStringHashSet wanted = {tagName, CEkString("id"), CEkString("name")};
    for (const auto& [name, value] : EkParseXmlAttributes(text, wanted))
        EkFuzzCheck(wanted.count(name) == 1);
    return 0;
}
