// The checked front ends of clears, uploads and downloads. Bad coordinates
// are refused silently, as callers clip before they come here; a texture of
// another context and a busy context are reported.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMip.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraTexture.h"

#include <algorithm>

namespace {

constexpr uint32_t kCubeFaceCount = 6;

// The size of an existing face and level of a usable texture; (0, 0) when
// the texture cannot be addressed that way.
SXraSize addressedLevelSize(const CXraTexture* texture, uint32_t face, uint32_t level)
{
    // Null is caught here, so callers need only test the returned width before they use the
    // texture.
    if (!texture || !texture->IsUsable())
        return {};
    // Face 0 is valid for every texture, the others only for a cube map. A plain 2D texture with
    // face 3 and a cube map with face 6 both give (0, 0).
    if ((face != 0 && !texture->IsCubeMap()) || face >= kCubeFaceCount)
        return {};
    if (level != 0 && !texture->HasMipmaps())
        return {};
    // The clamp comes before the cast: a level of 0x80000000 or more would turn negative as
    // int32_t, and shifting by a negative count is undefined. From level 31 on, XraMipLevelSize
    // gives 1 for both sides anyway.
    return XraMipLevelSize(texture->GetSize(), int32_t(std::min<uint32_t>(level, 31)));
}

bool inside(const SXraSize& size, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    // The sums are made in 64 bits because they can wrap in 32: x = 0xFFFFFFFF with width = 2
    // would give 1 and pass as inside.
    return uint64_t(x) + width <= uint64_t(size.width) &&
           uint64_t(y) + height <= uint64_t(size.height);
}

// Widths and heights of 0 reach the edges; false when the rectangle starts or
// ends outside.
bool resolveClearRect(const SXraSize& size, uint32_t x, uint32_t y, uint32_t& width,
                      uint32_t& height)
{
    // The origin must lie strictly inside before a 0 is resolved; otherwise size.width - x could
    // wrap, or come out as 0.
    if (size.width <= 0 || size.height <= 0 || x >= uint32_t(size.width) ||
        y >= uint32_t(size.height))
        return false;
    // For a level 256 wide, x = 200 and width = 0 give 56. The result is written back through the
    // reference, so the caller passes the resolved extent on.
    if (width == 0)
        width = uint32_t(size.width) - x;
    if (height == 0)
        height = uint32_t(size.height) - y;
    return inside(size, x, y, width, height);
}

// The texture-writing transfers refuse another context's textures.
bool ownedBy(const CXraContext* context, const CXraTexture* texture, const char* refusal)
{
    // Dereferences the texture without a test, so it may run only after addressedLevelSize has
    // returned a positive width.
    if (texture->GetContext() == context)
        return true;
    ekCritical("%s", refusal);
    return false;
}

} // namespace

bool CXraContext::ClearTexture(CXraTexture* texture, const SEkColor& color, uint32_t x, uint32_t y,
                               uint32_t width, uint32_t height, uint32_t face, uint32_t level)
{
    const SXraSize size = addressedLevelSize(texture, face, level);
    // The order matters: a width of 0 stops the chain before ownedBy touches a null texture, and
    // resolveClearRect replaces zero extents before ClearTextureImpl sees them.
    if (size.width <= 0 ||
        !ownedBy(this, texture, "It's not allowed to clear a texture comes from other thread!") ||
        !resolveClearRect(size, x, y, width, height))
        return false;
    // Asked last, so that a call refused for its arguments does not also report a busy context.
    if (!isIdle("You can't clear texture while command buffer is not idle!"))
        return false;
    return ClearTextureImpl(texture, color, x, y, width, height, face, level);
}

bool CXraContext::ClearRenderBuffer(CXraRenderBuffer* renderBuffer, const SEkColor& color,
                                    uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    if (!renderBuffer || !renderBuffer->IsUsable())
        return false;
    // A render buffer has no faces or levels, so its whole size is the bound; zero extents are
    // resolved as for textures.
    if (!resolveClearRect(renderBuffer->GetSize(), x, y, width, height))
        return false;
    if (!isIdle("You can't clear render buffer while command buffer is not idle!"))
        return false;
    return ClearRenderBufferImpl(renderBuffer, color, x, y, width, height);
}

bool CXraContext::UploadTexture(CXraTexture* texture, const void* data, uint32_t rowPitch,
                                uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                uint32_t face, uint32_t level)
{
    // Here 0 does not mean "to the edge" as it does for clears. inside() would accept an empty
    // rectangle, so it has to be turned away before that.
    if (!data || width == 0 || height == 0)
        return false;
    const SXraSize size = addressedLevelSize(texture, face, level);
    // As in ClearTexture, the width test shields ownedBy from null. The rectangle is only checked,
    // never clipped or changed.
    if (size.width <= 0 ||
        !ownedBy(this, texture,
                 "It's not allowed to upload image data to texture comes from other thread!") ||
        !inside(size, x, y, width, height))
        return false;
    if (!isIdle("You can't upload texture while command buffer is not idle!"))
        return false;
    return UploadTextureImpl(texture, data, rowPitch, x, y, width, height, face, level);
}

bool CXraContext::DownloadTexture(CXraTexture* texture, void* data, uint32_t rowPitch, uint32_t x,
                                  uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                                  uint32_t level)
{
    if (!data || width == 0 || height == 0)
        return false;
    const SXraSize size = addressedLevelSize(texture, face, level);
    // The owner is not compared here, unlike in the two calls that write to a texture.
    if (size.width <= 0 || !inside(size, x, y, width, height))
        return false;
    if (!isIdle("You can't download texture while command buffer is not idle!"))
        return false;
    return DownloadTextureImpl(texture, data, rowPitch, x, y, width, height, face, level);
}
