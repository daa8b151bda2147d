#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"

#include <cstdint>

// Keeps one texture of the current render context between frames. Outside
// exact mode it only grows, to rounded sizes, so that small size changes
// reuse it.
class CEkRenderTextureHolder {
public:
    // `renderTarget` adds the render-target usage bit; `alignment` is at least 1.
    CEkRenderTextureHolder(int32_t format, bool renderTarget, int32_t alignment);

    // Exact: reuses a texture of exactly the request, else makes one of that
    // size. Otherwise reuses one at least as large, else grows each dimension
    // that is too small (common video sizes kept, others rounded up to the
    // alignment). False, holding nothing, when creation fails.
    bool ensureSize(uint32_t width, uint32_t height, bool exact);
    void release() { m_texture.Reset(); }
    CXraTexture* texture() const { return m_texture.Get(); }

private:
    int32_t m_format;
    bool m_renderTarget;
    int32_t m_alignment;
    CXraRef<CXraTexture> m_texture;
};
