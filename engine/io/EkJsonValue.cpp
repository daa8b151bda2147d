/*
 * Unpacks one value word of a binary JSON container into a value object that stands on its own,
 * and reads it back as a chosen type. Booleans, numbers and strings are taken out of the
 * container, while arrays and objects stay in it and share its data block, which the value holds
 * by a counted reference. A getter asked for another type than the stored one returns a default
 * and converts nothing.
 */
#include "engine/io/EkJsonValue.h"

#include "engine/io/EkJsonArray.h"
#include "engine/io/EkJsonObject.h"

using namespace CEkJsonPrivate;

// Offsets in the word count from the container's start. The cast of word.type() needs both type
// enums to use the same numbers.
CEkJsonValue::CEkJsonValue(Data* d, const Base* container, Value word)
    : m_double(0), m_type(EkJsonType(word.type()))
{
    const char* data = container->start() + word.offset();
    switch (word.type()) {
    case BoolValue:
        m_bool = word.toBool();
        break;
    case DoubleValue:
        m_double = word.toDouble(container->start());
        break;
    case StringValue:
        m_string = textToString(Text::at(data, word.isInline()));
        break;
    case ArrayValue:
    case ObjectValue:
        m_base = reinterpret_cast<Base*>(const_cast<char*>(data));
        m_d = d;
        takeRef(m_d);
        break;
    default:
        break;
    }
}

CEkJsonValue::CEkJsonValue(const CEkJsonValue& other)
    : m_double(other.m_double), m_string(other.m_string), m_d(other.m_d), m_type(other.m_type)
{
    takeRef(m_d);
}

CEkJsonValue& CEkJsonValue::operator=(const CEkJsonValue& other)
{
    // The new reference is taken before the old one is dropped, so assigning a value to itself
    // cannot release the block in between.
    takeRef(other.m_d);
    dropRef(m_d);
    m_double = other.m_double;
    m_string = other.m_string;
    m_d = other.m_d;
    m_type = other.m_type;
    return *this;
}

CEkJsonValue::~CEkJsonValue()
{
    dropRef(m_d);
}

bool CEkJsonValue::toBool(bool defaultValue) const
{
    return m_type == EkJsonTypeBool ? m_bool : defaultValue;
}

double CEkJsonValue::toDouble(double defaultValue) const
{
    return m_type == EkJsonTypeDouble ? m_double : defaultValue;
}

int CEkJsonValue::toInt(int defaultValue) const
{
    if (m_type != EkJsonTypeDouble)
        return defaultValue;
    // Only values that survive the round trip through int are integers;
    // the range test keeps the conversion itself defined.
    if (!(m_double >= -2147483648.0 && m_double < 2147483648.0))
        return defaultValue;
    const int i = int(m_double);
    // 3.0 gives 3, while 3.5 becomes 3, differs from 3.5 and gives the default.
    return double(i) == m_double ? i : defaultValue;
}

CEkString CEkJsonValue::toString() const
{
    return m_type == EkJsonTypeString ? m_string : CEkString();
}

CEkJsonObject CEkJsonValue::toObject() const
{
    if (m_type != EkJsonTypeObject)
        return CEkJsonObject();
    return CEkJsonObject(m_d, static_cast<CEkJsonPrivate::Object*>(m_base));
}

CEkJsonArray CEkJsonValue::toArray() const
{
    if (m_type != EkJsonTypeArray)
        return CEkJsonArray();
    return CEkJsonArray(m_d, static_cast<CEkJsonPrivate::Array*>(m_base));
}
