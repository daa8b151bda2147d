#pragma once

#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraUniformBlockWriter.h"

#include <cstdint>

class CXraBuffer;

// Maps [offset, offset + length) of a uniform buffer and lets `write` fill
// it through a std140 writer whose offsets count from the buffer's start.
// Answers the bytes mapped: `length`, or 0 when the mapping was refused.
template <typename Write>
int32_t EkWriteUniforms(CXraBuffer* buffer, int32_t offset, int32_t length, Write&& write)
{
    CXraMappedBuffer mapped(buffer, offset, length);
    if (!mapped.Data())
        return 0;
    CXraUniformBlockWriter writer(mapped.Data(), uint32_t(offset));
    write(writer);
    return length;
}
