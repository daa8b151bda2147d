/*
 * Grows a caller's buffer on demand, keeping the pointer and its size in step.
 */
#include "engine/render/image/EkScratchBuffer.h"

#include <cstdlib>

namespace {
constexpr size_t kScratchStep = 32768;
constexpr size_t kScratchAlignment = 64;
} // namespace

bool EkcEnsureScratchBuffer(uint8_t** buffer, uint32_t* size, size_t needed)
{
    if (*buffer && *size >= needed)
        return true;
    // The old contents are dropped, not copied.
    EkcFreeScratchBuffer(buffer, size);
    // 33000 bytes become 65536; a multiple of the step is also a multiple of the alignment.
    const size_t rounded = (needed + kScratchStep - 1) / kScratchStep * kScratchStep;
    // Zero means that needed was 0 or that the sum above wrapped.
    if (rounded == 0 || rounded > UINT32_MAX)
        return false;
    *buffer = static_cast<uint8_t*>(std::aligned_alloc(kScratchAlignment, rounded));
    if (!*buffer)
        return false;
    *size = uint32_t(rounded);
    return true;
}

void EkcFreeScratchBuffer(uint8_t** buffer, uint32_t* size)
{
    std::free(*buffer);
    *buffer = nullptr;
    *size = 0;
}
