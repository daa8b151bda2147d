#include "engine/io/json/EkJsonDocument.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonWriter.h"

using namespace CEkJsonPrivate;

CEkJsonDocument::CEkJsonDocument(const CEkJsonObject& object)
{
    if (!object.d) {
        d = Data::emptyObject(0);
        return;
    }
    if (object.base == object.d->root() && !object.d->compactionCounter) {
        d = object.d;
        takeRef(d);
        return;
    }
    CEkJsonObject own(object);
    if (own.d->compactionCounter)
        own.compact();
    else
        own.detach();
    d = own.d;
    takeRef(d);
}

CEkJsonDocument::CEkJsonDocument(const CEkJsonDocument& other) : d(other.d)
{
    takeRef(d);
}

CEkJsonDocument& CEkJsonDocument::operator=(const CEkJsonDocument& other)
{
    if (d != other.d) {
        takeRef(other.d);
        dropRef(d);
        d = other.d;
    }
    return *this;
}

CEkJsonDocument::~CEkJsonDocument()
{
    dropRef(d);
}

CEkJsonDocument CEkJsonDocument::fromJson(const CEkByteArray& json, CEkJsonParseError* error)
{
    CEkJsonParser parser(json.constData(), json.size());
    return CEkJsonDocument(parser.parse(error));
}

bool CEkJsonDocument::isObject() const
{
    return d && d->root()->isObject();
}

CEkJsonObject CEkJsonDocument::object() const
{
    if (!isObject())
        return CEkJsonObject();
    return CEkJsonObject(d, static_cast<Object*>(d->root()));
}

CEkByteArray CEkJsonDocument::toJson() const
{
    CEkByteArray json;
    if (!d)
        return json;
    if (d->root()->isObject())
        CEkJsonWriter::objectToJson(static_cast<const Object*>(d->root()), json, 0);
    else
        CEkJsonWriter::arrayToJson(static_cast<const Array*>(d->root()), json, 0);
    return json;
}
