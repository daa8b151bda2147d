/*
 * Keeps one aligned block of memory and describes images of changing format and size inside it.
 * allocate sizes the block for the most demanding format, and setImage then only recomputes the
 * plane layout, without touching pixels. EkcImageWorkBuffer wraps this with a square capacity and
 * checks the size before each layout.
 */
#include "engine/face/tracker/EkFaceImageBuffer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kRowAlignment = 64;
constexpr size_t kSizeStep = 32768;

} // namespace

bool CEkFaceImageBuffer::allocate(int32_t capacityWidth, int32_t capacityHeight,
                                  std::initializer_list<int32_t> formats)
{
    m_capacityWidth = capacityWidth;
    m_capacityHeight = capacityHeight;
    m_formats.assign(formats);
    if (capacityWidth <= 0 || capacityHeight <= 0 || m_formats.empty())
        return false;
    size_t bytes = 0;
    for (int32_t format : m_formats)
        bytes = std::max(bytes, EkcGetImageBufferSize(format, uint32_t(capacityWidth),
                                                      uint32_t(capacityHeight), kRowAlignment));
    // Rounds up to whole steps, so 40000 bytes become 65536. The result is also a multiple of the
    // 64-byte alignment, as aligned_alloc expects.
    bytes = (bytes + kSizeStep - 1) / kSizeStep * kSizeStep;
    if (bytes == 0)
        return false;
    // The old pixels are not carried over, and the planes must be laid out again with setImage
    // before use.
    std::free(m_storage);
    m_storage = static_cast<uint8_t*>(std::aligned_alloc(kRowAlignment, bytes));
    return m_storage != nullptr;
}

void CEkFaceImageBuffer::setImage(int32_t format, int32_t width, int32_t height)
{
    EkcSetupImagePlanes(&m_planes, m_storage, format, uint32_t(width), uint32_t(height),
                        kRowAlignment);
    m_format = format;
    m_width = width;
    m_height = height;
}

void CEkFaceImageBuffer::release()
{
    std::free(m_storage);
    m_storage = nullptr;
    // Clears the plane description too, so it keeps no pointers into the freed block.
    m_planes = SEkImagePlanes();
    m_formats.clear();
}

bool EkcImageWorkBuffer::allocate(int32_t capacitySide)
{
    m_capacitySide = capacitySide;
    return m_buffer.allocate(capacitySide, capacitySide, {4, 5, 10});
}

bool EkcImageWorkBuffer::setLayout(int32_t format, int32_t width, int32_t height)
{
    if (width > m_capacitySide || height > m_capacitySide || !m_buffer.allocated())
        return false;
    m_buffer.setImage(format, width, height);
    return true;
}
