#pragma once

#include "engine/io/json/EkJsonPrivate.h"

class CEkByteArray;

// Writes containers of the binary form as JSON text, indented (four spaces a
// level, a line feed after each line) or compact (no white space of its own).
// Members come out in table order, which is ascending key order.
class CEkJsonWriter {
public:
    static void objectToJson(const CEkJsonPrivate::Object* object, CEkByteArray& out, int indent,
                             bool compact = false);
    static void arrayToJson(const CEkJsonPrivate::Array* array, CEkByteArray& out, int indent,
                            bool compact = false);
};
