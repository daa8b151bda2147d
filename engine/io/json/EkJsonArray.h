#pragma once

#include "engine/io/json/EkJsonValue.h"

// A read-only handle to an array inside a block of the binary form.
class CEkJsonArray : public CEkJsonPrivate::ContainerRef {
public:
    CEkJsonArray() = default;
    CEkJsonArray(CEkJsonPrivate::Data* d, CEkJsonPrivate::Array* array) : ContainerRef(d, array) {}

    int size() const { return base ? base->length() : 0; }
    // The element, or an undefined value outside 0 <= index < size.
    CEkJsonValue at(int index) const;
    CEkJsonValue operator[](int index) const { return at(index); }
};
