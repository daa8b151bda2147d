#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>

// Keeps one buffer of the current render context between frames and
// replaces it only when a request no longer fits.
class CEkGpuBufferHolder {
public:
    // The render API's type bits and usage (1 written once, 2 per draw).
    CEkGpuBufferHolder(int32_t type, int32_t usage) : m_type(type), m_usage(usage) {}

    // Reuses a buffer of exactly `size` bytes (or at least `size` when not
    // exact); otherwise creates one of exactly `size`. False, holding
    // nothing, when that fails.
    bool ensureSize(int32_t size, bool exact);
    void release() { m_buffer.Reset(); }
    CXraBuffer* buffer() const { return m_buffer.Get(); }

private:
    int32_t m_type;
    int32_t m_usage;
    CXraRef<CXraBuffer> m_buffer;
};
