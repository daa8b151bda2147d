/*
 * Follows textures by reference count: take notes each one in m_lent, and the next startCall moves
 * those nobody else holds to the free list. No lock is taken, so both belong on one thread.
 */
#include "engine/text/glyphs/EkGlyphMaskTexturePool.h"

#include "engine/render/api/XraContext.h"

namespace {

// One byte a texel, as take creates them in XraFormatR8.
size_t bytesOf(const CXraTexture& texture)
{
    return size_t(texture.GetSize().width) * size_t(texture.GetSize().height);
}

} // namespace

void CEkGlyphMaskTexturePool::startCall()
{
    m_free.startCall();
    size_t kept = 0;
    for (CXraRef<CXraTexture>& texture : m_lent) {
        const size_t bytes = bytesOf(*texture.Get());
        // The one reference left is the list's own; textures still in use are moved up to close
        // the gaps.
        if (texture->refCount() == 1) {
            m_lentBytes -= bytes;
            const SXraSize size = texture->GetSize();
            m_free.give(size.width, size.height, bytes, std::move(texture));
        }
        else
            m_lent[kept++] = std::move(texture);
    }
    m_lent.resize(kept);
}

CXraRef<CXraTexture> CEkGlyphMaskTexturePool::take(CXraContext* context, int32_t width,
                                                   int32_t height)
{
    CXraRef<CXraTexture> texture;
    if (!m_free.take(width, height, texture)) {
        // A free texture is served even without a context.
        if (!context)
            return {};
        texture = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(XraFormatR8, SXraSize{width, height}, 1, 0));
        if (!texture || !texture->IsValid())
            return {};
    }
    const size_t bytes = bytesOf(*texture.Get());
    if (m_lentBytes + bytes <= m_budget) {
        m_lentBytes += bytes;
        m_lent.push_back(texture);
    }
    return texture;
}
