#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/glyphs/EkSizedFreeList.h"

#include <vector>

class CXraContext;

// Single-channel mask textures of the render thread, reused once nobody but
// the pool holds them: a reused texture is overwritten whole by its next
// upload, while a new one costs the driver an allocation and a clearing of
// its storage. Textures beyond the budget are handed out untracked.
class CEkGlyphMaskTexturePool {
public:
    explicit CEkGlyphMaskTexturePool(size_t budgetBytes) : m_free(budgetBytes), m_budget(budgetBytes)
    {
    }

    // Textures that came back since the last call become free.
    void startCall();
    // A texture of that size for `context`; null when none can be made.
    CXraRef<CXraTexture> take(CXraContext* context, int32_t width, int32_t height);

private:
    std::vector<CXraRef<CXraTexture>> m_lent;
    size_t m_lentBytes = 0;
    CEkSizedFreeList<CXraRef<CXraTexture>> m_free;
    size_t m_budget;
};
