#pragma once

#include "engine/inference/runtime/XnModel_generated.h"

#include <cstdint>

// True when `size` bytes at `buffer` hold a model the runtime may read in
// place: the FlatBuffers verifier over the whole schema (nesting depth 64, at
// most 1,000,000 tables, aligned fields, no file identifier) and operator
// parameter member ids no higher than the schema's last. Reads only; writes
// no message.
bool XnVerifyModelBuffer(const void* buffer, uint64_t size);

// The root of a verified buffer; every pointer read from it lives as long as
// the buffer.
inline const xn::XnModel* XnGetModel(const void* buffer)
{
    return xn::GetXnModel(buffer);
}

// Whether the ops of a verified model may be scheduled: every op's input and
// output indexes pick one of the tensor names, and every Input op has
// XnInputParams and an output. Logs the first op that fails.
bool XnCheckModelGraph(const xn::XnModel* model);
