/*
 * Describes what a render target draws into and where that image is resolved. The resolve target
 * is created only when a resolve setter needs it, so a null pointer means no resolve. The size
 * queries build on each other: attachment and resolve texture sizes feed both the resolved region
 * and the row offset.
 */
#include "engine/render/api/XraColorAttachment.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMip.h"

#include <algorithm>

// The resolve target is cloned because each attachment owns its own; changing the copy's region
// leaves the source alone.
SXraColorAttachment::SXraColorAttachment(const SXraColorAttachment& other)
    : texture(other.texture), renderBuffer(other.renderBuffer), face(other.face),
      level(other.level), reserved(other.reserved),
      resolve(other.resolve ? std::make_unique<SXraResolveTarget>(*other.resolve) : nullptr)
{
}

SXraColorAttachment& SXraColorAttachment::operator=(const SXraColorAttachment& other)
{
    // The temporary selects the defaulted move assignment, so this does not call itself.
    if (this != &other)
        *this = SXraColorAttachment(other);
    return *this;
}

SXraColorAttachment SXraColorAttachment::FromTexture(CXraTexture* texture)
{
    SXraColorAttachment attachment;
    attachment.texture.Reset(texture);
    return attachment;
}

SXraColorAttachment SXraColorAttachment::FromRenderBuffer(CXraRenderBuffer* renderBuffer)
{
    SXraColorAttachment attachment;
    attachment.renderBuffer.Reset(renderBuffer);
    return attachment;
}

// Lets the setters run in either order, each keeping what the other stored.
SXraResolveTarget& SXraColorAttachment::resolveTarget()
{
    if (!resolve)
        resolve = std::make_unique<SXraResolveTarget>();
    return *resolve;
}

void SXraColorAttachment::SetResolveTexture(CXraTexture* resolveTexture)
{
    resolveTarget().texture.Reset(resolveTexture);
}

void SXraColorAttachment::SetResolveRegion(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SXraResolveTarget& target = resolveTarget();
    target.x = x;
    target.y = y;
    target.width = width;
    target.height = height;
}

void SXraColorAttachment::GetResolveRegion(int32_t* x, int32_t* y, int32_t* width,
                                           int32_t* height) const
{
    // A default target stands in for a missing one and supplies the zeros.
    const SXraResolveTarget none;
    const SXraResolveTarget& target = resolve ? *resolve : none;
    if (x)
        *x = target.x;
    if (y)
        *y = target.y;
    if (width)
        *width = target.width;
    if (height)
        *height = target.height;
}

SXraSize SXraColorAttachment::GetAttachmentSize() const
{
    // A texture takes precedence over a render buffer, and only the texture's size depends on the
    // level.
    if (texture)
        return XraMipLevelSize(texture->GetSize(), level);
    return renderBuffer ? renderBuffer->GetSize() : SXraSize();
}

SXraSize SXraColorAttachment::GetResolveTextureSize() const
{
    const CXraTexture* target = GetResolveTexture();
    return target ? XraMipLevelSize(target->GetSize(), resolve->level) : SXraSize();
}

SXraSize SXraColorAttachment::ComputeResolveSize() const
{
    if (!resolve)
        return {};
    const SXraSize source = GetAttachmentSize();
    const SXraSize target = GetResolveTextureSize();
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return {};
    // Summed in 64 bits: a region near the 32-bit limit must not wrap into range.
    const int64_t width = std::min(source.width, target.width);
    const SXraResolveTarget& r = *resolve;
    // A start at or past the edge fails even when the size is 0, so a region reaching the edge is
    // never empty.
    const bool fits = r.x < width && (r.width == 0 || int64_t(r.x) + r.width <= width) &&
                      r.y < target.height &&
                      (r.height == 0 || int64_t(r.y) + r.height <= target.height);
    if (!fits) {
        ekWarning("Resolve region out of bounds!");
        return {};
    }
    // With a 100-wide attachment, an 80-wide resolve texture, x of 10 and width 0, the result is
    // 70 wide.
    return {r.width ? r.width : int32_t(width - r.x), r.height ? r.height : target.height - r.y};
}

int32_t SXraColorAttachment::GetResolveRowOffset() const
{
    const SXraSize source = GetAttachmentSize();
    const SXraSize target = GetResolveTextureSize();
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0)
        return 0;
    // One of the two is set here, because an attachment with neither has size (0, 0) and has
    // already returned.
    const CXraResource* attached = texture ? static_cast<CXraResource*>(texture.Get())
                                           : static_cast<CXraResource*>(renderBuffer.Get());
    const CXraContext* context = attached->GetContext();
    // Only OpenGL devices without support for resolving to any size need an offset.
    if (!context || context->GetDeviceType() != XraDeviceOpenGL ||
        context->IsFeatureSupported(XraFeatureResolveToAnySize))
        return 0;
    if (target.height < source.height) {
        ekWarning("Resolve texture is smaller than color attachment!");
        return 0;
    }
    // A 1080-row attachment resolved into a 1088-row texture gives 8; equal heights give 0.
    return target.height - source.height;
}
