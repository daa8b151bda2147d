#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CXraContext;

// Equal per-draw buffers (uniform or vertex data, usage 2) handed out during
// a frame and taken back all at once when the frame is done, so that steady
// rendering creates no buffers after the first frame.
class CEkRenderTexturePool {
public:
    // On the current render context: `initialCount` buffers of `size` bytes
    // with the render API's type bits `type`, all free.
    CEkRenderTexturePool(int32_t size, int32_t type, int32_t initialCount);
    CEkRenderTexturePool(const CEkRenderTexturePool&) = delete;
    CEkRenderTexturePool& operator=(const CEkRenderTexturePool&) = delete;
    ~CEkRenderTexturePool() = default;

    // A free buffer, or a new one when none is free; it stays in use until
    // recycleAll. The caller gets a reference of its own; null when a new
    // buffer cannot be created.
    CXraBuffer* acquire();
    // Every buffer in use becomes free again, in order (once per frame).
    void recycleAll();
    // Drops free buffers, from the back, beyond the initial count.
    void trim();

    size_t freeCount() const { return m_free.size(); }
    size_t inUseCount() const { return m_inUse.size(); }

private:
    CXraRef<CXraBuffer> createBuffer() const;

    CXraContext* m_context;
    int32_t m_size;
    int32_t m_type;
    int32_t m_initialCount;
    // Queues in vectors: once they have grown, a steady frame rate moves
    // buffers between them without allocating.
    std::vector<CXraRef<CXraBuffer>> m_free;
    std::vector<CXraRef<CXraBuffer>> m_inUse;
};
