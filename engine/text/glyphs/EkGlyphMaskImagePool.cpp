/*
 * Lends and takes back images through one free list, its mutex held only around the list, so
 * threads that need a new image make it without waiting for each other.
 */
#include "engine/text/glyphs/EkGlyphMaskImagePool.h"

void CEkGlyphMaskImagePool::startCall()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.startCall();
}

CEkPlatformImage CEkGlyphMaskImagePool::take(int32_t width, int32_t height)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        CEkPlatformImage image;
        if (m_free.take(width, height, image))
            return image;
    }
    return CEkPlatformImage::whiteCoverage(width, height);
}

void CEkGlyphMaskImagePool::give(const CEkPlatformImage& image)
{
    const QImage& pixels = image.image();
    // Anything but a one-byte-a-pixel image stays out of the list.
    if (image.isNull() || pixels.format() != QImage::Format_Alpha8)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.give(pixels.width(), pixels.height(), size_t(pixels.sizeInBytes()), image);
}
