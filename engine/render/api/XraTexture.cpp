/*
 * Implements texture construction, the pixel size lookup and the final release of an attached
 * fence.
 */
#include "engine/render/api/XraTexture.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraSyncObject.h"

#include <cstddef>

namespace {

// Indexed by EXraTextureFormat, so the order must follow that enum: entry 12, XraFormatRGBA32F, is
// 16.
constexpr uint8_t kBytesPerPixel[] = {4, 4, 1, 1, 2, 2, 8, 2, 4, 8, 2, 4, 16, 4, 2, 3, 4, 4, 1, 2};

} // namespace

uint8_t CXraTexture::BytesPerPixel(int32_t format)
{
    return format >= 0 && size_t(format) < sizeof(kBytesPerPixel) ? kBytesPerPixel[format] : 0;
}

CXraTexture::CXraTexture(CXraContext* context, EXraTextureFormat format, const SXraSize& size,
                         int32_t sampleCount, uint32_t usage)
    : CXraResource(context), m_format(format), m_size(size), m_sampleCount(sampleCount),
      m_usage(usage), m_bytesPerPixel(BytesPerPixel(format))
{
}

CXraTexture::~CXraTexture()
{
    const uintptr_t held = m_sync.load();
    // kWaiting is a marker and not an address, so it must be ruled out before the cast.
    if (held == kWaiting)
        ekCritical("Destruct CXraTexture while someone is waiting on the sync object!");
    else if (held)
        reinterpret_cast<CXraSyncObject*>(held)->release();
}
