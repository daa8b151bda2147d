#pragma once

#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonParser.h"

class CEkByteArray;

// A parsed JSON document: one shared block of the binary form whose root is
// an object or an array.
class CEkJsonDocument {
public:
    CEkJsonDocument() = default;
    // Shares the object's block when the object is its root without holes,
    // else a compacted private copy of it.
    explicit CEkJsonDocument(const CEkJsonObject& object);
    CEkJsonDocument(const CEkJsonDocument& other);
    CEkJsonDocument& operator=(const CEkJsonDocument& other);
    ~CEkJsonDocument();

    // A null document on failure; the error record tells where and why.
    static CEkJsonDocument fromJson(const CEkByteArray& json, CEkJsonParseError* error = nullptr);

    bool isNull() const { return d == nullptr; }
    bool isObject() const;
    CEkJsonObject object() const;
    // Indented text (four spaces a level); the null byte array for a null document.
    CEkByteArray toJson() const;

private:
    explicit CEkJsonDocument(CEkJsonPrivate::Data* data) : d(data) {}

    CEkJsonPrivate::Data* d = nullptr;
};
