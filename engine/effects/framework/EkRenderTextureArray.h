#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraRenderBuffer.h"

#include <cstdint>
#include <functional>
#include <vector>

// A fixed number of render targets made on demand by the owner's allocator,
// each kept between frames and replaced only when a request no longer fits.
class CEkRenderTextureArray {
public:
    // Makes the render buffer of a slot at a size; one reference for the
    // caller, or null.
    using Allocator =
        std::function<CXraRenderBuffer*(uint32_t slot, uint32_t width, uint32_t height)>;

    enum Mode : int32_t {
        Exact = 0,
        AtLeast = 1,
        // Every slot at one common size, the largest yet asked for.
        SharedSize = 2,
    };

    CEkRenderTextureArray(uint32_t slotCount, Allocator allocator, int32_t alignment);

    // False for a slot out of range, a zero size, or a failed creation (the
    // slot then stays empty).
    bool ensureTexture(uint32_t slot, uint32_t width, uint32_t height, int32_t mode);
    // Not add-ref'd; null when empty or out of range.
    CXraRenderBuffer* textureAt(uint32_t slot) const;
    void releaseAll();

private:
    // The size every present slot has, or (0, 0) when they differ or none is present.
    SXraSize commonSize() const;
    SXraSize roundedRequest(uint32_t width, uint32_t height) const;
    bool create(uint32_t slot, const SXraSize& size);

    std::vector<CXraRef<CXraRenderBuffer>> m_slots;
    Allocator m_allocator;
    uint32_t m_alignment;
};
