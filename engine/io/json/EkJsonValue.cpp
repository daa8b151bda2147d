/*
 * Unpacks one value word into a standalone value and converts it on request. Scalars and strings
 * are copied out, while arrays and objects keep a pointer into the block plus a reference on it.
 * The accessors check the type first and fall back to a default or an empty result on a mismatch.
 */
#include "engine/io/json/EkJsonValue.h"

#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonObject.h"

using namespace CEkJsonPrivate;

// The cast holds because ValueType and EkJsonType number the six stored types alike.
CEkJsonValue::CEkJsonValue(Data* d, const Base* container, Value word)
    : m_type(EkJsonType(word.type()))
{
    const char* data = container->start() + word.offset();
    switch (word.type()) {
    case BoolValue:
        m_payload.boolean = word.toBool();
        break;
    case DoubleValue:
        m_payload.number = word.toDouble(container->start());
        break;
    case StringValue:
        m_string = textToString(Text::at(data, word.isInline()));
        break;
    case ArrayValue:
    case ObjectValue:
        // The pointer stays valid only while the block lives, so the reference is taken along with
        // it. For other types m_d remains null.
        m_payload.container = reinterpret_cast<Base*>(const_cast<char*>(data));
        m_d = d;
        takeRef(m_d);
        break;
    default:
        break;
    }
}

CEkJsonValue::CEkJsonValue(const CEkJsonValue& other)
    : m_payload(other.m_payload), m_string(other.m_string), m_d(other.m_d), m_type(other.m_type)
{
    takeRef(m_d);
}

CEkJsonValue& CEkJsonValue::operator=(const CEkJsonValue& other)
{
    // The new reference is taken before the old one is dropped; otherwise self-assignment could
    // free the block while it is still in use.
    takeRef(other.m_d);
    dropRef(m_d);
    m_payload = other.m_payload;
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
    return m_type == EkJsonTypeBool ? m_payload.boolean : defaultValue;
}

double CEkJsonValue::toDouble(double defaultValue) const
{
    return m_type == EkJsonTypeDouble ? m_payload.number : defaultValue;
}

int CEkJsonValue::toInt(int defaultValue) const
{
    if (m_type != EkJsonTypeDouble)
        return defaultValue;
    // Only values that survive the round trip through int are integers;
    // the range test keeps the conversion itself defined.
    const double d = m_payload.number;
    // Written as a negated test so that NaN, which fails both comparisons, also gets the default.
    if (!(d >= -2147483648.0 && d < 2147483648.0))
        return defaultValue;
    const int i = int(d);
    // 3.0 converts to 3 and back unchanged, so 3 is returned; 3.5 comes back as 3.0 and yields the
    // default.
    return double(i) == d ? i : defaultValue;
}

CEkString CEkJsonValue::toString() const
{
    return m_type == EkJsonTypeString ? m_string : CEkString();
}

CEkJsonObject CEkJsonValue::toObject() const
{
    if (m_type != EkJsonTypeObject)
        return CEkJsonObject();
    return CEkJsonObject(m_d, static_cast<CEkJsonPrivate::Object*>(m_payload.container));
}

CEkJsonArray CEkJsonValue::toArray() const
{
    if (m_type != EkJsonTypeArray)
        return CEkJsonArray();
    return CEkJsonArray(m_d, static_cast<CEkJsonPrivate::Array*>(m_payload.container));
}
