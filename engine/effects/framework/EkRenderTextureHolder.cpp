#include "engine/effects/framework/EkRenderTextureHolder.h"

#include "engine/effects/framework/EkRenderSizeRounding.h"
#include "engine/render/api/XraContext.h"

#include <algorithm>

namespace {

// The render API's feature that asks for load-store usage on every texture.
constexpr int32_t kLoadStoreTexturesFeature = 16;

uint32_t roundWidth(uint32_t width, uint32_t alignment)
{
    return EkRoundRenderSize(width, alignment, {640, 720, 1280, 1920});
}

uint32_t roundHeight(uint32_t height, uint32_t alignment)
{
    return EkRoundRenderSize(height, alignment, {360, 486, 576, 720, 1080});
}

} // namespace

CEkRenderTextureHolder::CEkRenderTextureHolder(int32_t format, bool renderTarget, int32_t alignment)
    : m_format(format), m_renderTarget(renderTarget), m_alignment(std::max(alignment, 1))
{
}

bool CEkRenderTextureHolder::ensureSize(uint32_t width, uint32_t height, bool exact)
{
    const uint32_t alignment = uint32_t(m_alignment);
    uint32_t newWidth = width;
    uint32_t newHeight = height;
    if (m_texture) {
        const uint32_t heldWidth = uint32_t(m_texture->GetSize().width);
        const uint32_t heldHeight = uint32_t(m_texture->GetSize().height);
        if (exact ? heldWidth == width && heldHeight == height
                  : heldWidth >= width && heldHeight >= height)
            return true;
        if (!exact) {
            newWidth = heldWidth >= width ? heldWidth : roundWidth(width, alignment);
            newHeight = heldHeight >= height ? heldHeight : roundHeight(height, alignment);
        }
    }
    else if (!exact) {
        newWidth = roundWidth(width, alignment);
        newHeight = roundHeight(height, alignment);
    }

    CXraContext* context = CXraContext::GetCurrentContext();
    CXraRef<CXraTexture> created;
    if (context && newWidth > 0 && newHeight > 0 && newWidth <= INT32_MAX &&
        newHeight <= INT32_MAX) {
        uint32_t usage = m_renderTarget ? uint32_t(XraTextureRenderTarget) : 0u;
        if (context->IsFeatureSupported(kLoadStoreTexturesFeature))
            usage |= XraTextureLoadStore;
        created = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
            EXraTextureFormat(m_format), {int32_t(newWidth), int32_t(newHeight)}, 1, usage));
    }
    // The old texture goes after the new one is made (or refused).
    m_texture.Reset();
    if (!created || !created->IsValid())
        return false;
    m_texture = std::move(created);
    return true;
}
