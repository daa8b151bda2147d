// Feeds arbitrary bytes to the JSON parser: rejected text must report an
// error inside the text, accepted text must write back to text that parses.
#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonParser.h"
#include "engine/io/json/EkJsonWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

CEkByteArray write(const CEkJsonPrivate::Data* d, bool compact)
{
    CEkByteArray out;
    const CEkJsonPrivate::Base* root = d->root();
    if (root->isObject())
        CEkJsonWriter::objectToJson(static_cast<const CEkJsonPrivate::Object*>(root), out, 0,
                                    compact);
    else
        CEkJsonWriter::arrayToJson(static_cast<const CEkJsonPrivate::Array*>(root), out, 0,
                                   compact);
    return out;
}

CEkByteArray reparseAndWrite(const CEkByteArray& text, bool compact)
{
    CEkJsonPrivate::Data* again = CEkJsonParser(text.constData(), text.size()).parse(nullptr);
    if (!again)
        std::abort();
    const CEkByteArray written = write(again, compact);
    CEkJsonPrivate::dropRef(again);
    return written;
}

// Written text parses again; from the second generation on it stays the same
// (the first may differ: -0.0 is written "-0", which reads back as the integer 0).
void checkRoundTrip(const CEkJsonPrivate::Data* d, bool compact)
{
    const CEkByteArray second = reparseAndWrite(write(d, compact), compact);
    if (reparseAndWrite(second, compact) != second)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    CEkJsonParseError error;
    CEkJsonPrivate::Data* d =
        CEkJsonParser(reinterpret_cast<const char*>(data), int(size)).parse(&error);
    if (!d) {
        if (error.error <= 0 || error.offset < 0 || size_t(error.offset) > size + 1)
            std::abort();
        return 0;
    }
    checkRoundTrip(d, true);
    checkRoundTrip(d, false);
    CEkJsonPrivate::dropRef(d);
    return 0;
}
