#pragma once

// GPU buffers of one kind kept between draws, so that a path drawn again
// reuses the vertex and index buffers of the last draw.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class CXraContext;

class CEkPathBufferPool {
public:
    // Buffers grow in these steps, so that nearby sizes share them.
    static constexpr int32_t kSizeStep = 32768;

    // `kind` is XraBufferVertex or XraBufferIndex.
    explicit CEkPathBufferPool(int32_t kind) : m_kind(kind) {}

    // The first pooled buffer of at least `minBytes`, taken out of the pool;
    // else a new dynamic one of `minBytes` rounded up to the size step, made
    // after the most recently recycled buffer is let go (the pool keeps no
    // more than it can use). Null when the buffer cannot be made.
    CXraRef<CXraBuffer> acquire(CXraContext* context, int32_t minBytes);
    // Back into the pool, at the end.
    void recycle(CXraRef<CXraBuffer> buffer);
    void clear() { m_buffers.clear(); }
    size_t size() const { return m_buffers.size(); }

private:
    int32_t m_kind;
    std::deque<CXraRef<CXraBuffer>> m_buffers;
};
