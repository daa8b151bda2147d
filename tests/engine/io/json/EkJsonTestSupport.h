#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonParser.h"
#include "engine/io/json/EkJsonWriter.h"

#include <string>

inline CEkByteArray EkJsonBytes(const std::string& text)
{
    return CEkByteArray(text.data(), int(text.size()));
}

inline std::string EkStd(const CEkByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A block parsed straight through the parser, for looking at the binary form.
class EkParsedBlock {
public:
    explicit EkParsedBlock(const std::string& json)
    {
        CEkJsonParser parser(json.data(), int(json.size()));
        d = parser.parse(&error);
    }
    ~EkParsedBlock() { CEkJsonPrivate::dropRef(d); }
    EkParsedBlock(const EkParsedBlock&) = delete;
    EkParsedBlock& operator=(const EkParsedBlock&) = delete;

    const CEkJsonPrivate::Base* root() const { return d->root(); }
    const CEkJsonPrivate::Array* array() const
    {
        return static_cast<const CEkJsonPrivate::Array*>(d->root());
    }
    // The root written back; empty when parsing failed.
    std::string write(bool compact, int indent = 0) const
    {
        if (!d)
            return std::string();
        CEkByteArray out;
        if (d->root()->isObject())
            CEkJsonWriter::objectToJson(static_cast<const CEkJsonPrivate::Object*>(d->root()), out,
                                        indent, compact);
        else
            CEkJsonWriter::arrayToJson(array(), out, indent, compact);
        return EkStd(out);
    }

    CEkJsonPrivate::Data* d = nullptr;
    CEkJsonParseError error;
};
