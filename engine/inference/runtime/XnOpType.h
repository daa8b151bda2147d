#pragma once

#include <cstdint>

// The name of a model op type (field 5 of Op) for messages: one of the 146
// named types of the 519 slots, the empty string for the others and for any
// type outside them.
const char* XnOpTypeName(int32_t type);
