#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/json/EkJsonPrivate.h"

class CEkJsonObject;
class CEkJsonArray;

enum EkJsonType {
    EkJsonTypeNull = 0,
    EkJsonTypeBool = 1,
    EkJsonTypeDouble = 2,
    EkJsonTypeString = 3,
    EkJsonTypeArray = 4,
    EkJsonTypeObject = 5,
    // The answer for a missing member or an index out of range.
    EkJsonTypeUndefined = 0x80,
};

// One JSON value read from a document. Strings and numbers are copied out of
// the block; arrays and objects point into it and keep it alive.
class CEkJsonValue {
public:
    explicit CEkJsonValue(EkJsonType type = EkJsonTypeNull) : m_type(type) {}
    // Made from a value word of the container in the block d.
    CEkJsonValue(CEkJsonPrivate::Data* d, const CEkJsonPrivate::Base* container,
                 CEkJsonPrivate::Value word);
    CEkJsonValue(const CEkJsonValue& other);
    CEkJsonValue& operator=(const CEkJsonValue& other);
    ~CEkJsonValue();

    EkJsonType type() const { return m_type; }
    bool isUndefined() const { return m_type == EkJsonTypeUndefined; }

    bool toBool(bool defaultValue = false) const;
    double toDouble(double defaultValue = 0) const;
    // The number when it is exactly a 32-bit integer, else the default.
    int toInt(int defaultValue = 0) const;
    CEkString toString() const;
    CEkJsonObject toObject() const;
    CEkJsonArray toArray() const;

private:
    union Payload {
        bool boolean;
        double number;
        CEkJsonPrivate::Base* container;
    };

    Payload m_payload = {};
    CEkString m_string;
    CEkJsonPrivate::Data* m_d = nullptr;
    EkJsonType m_type;
};
