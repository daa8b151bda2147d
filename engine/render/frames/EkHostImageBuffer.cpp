/*
 * Makes a record and, when size and format allow it, one block in which the planes are laid out;
 * the last release frees both. Callers get a record even without pixels, so the test for success
 * is buffer, not the returned pointer.
 */
#include "engine/render/frames/EkHostImageBuffer.h"

#include "engine/render/frames/EkHostImageBlock.h"
#include "engine/render/image/EkPixelFormat.h"

SEkHostImageBuffer* SEkHostImageBuffer::create(int32_t width, int32_t height, int32_t pixelFormat)
{
    auto* image = new SEkHostImageBuffer;
    image->width = width;
    image->height = height;
    image->pixelFormat = pixelFormat;
    if (width <= 0 || height <= 0 || EkcPlaneCountOfPixelFormat(pixelFormat) == 0)
        return image;
    constexpr uint32_t kRowAlignment = 4;
    image->buffer = static_cast<uint8_t*>(EkAllocHostImageBlock(
        EkcImageBufferSize(pixelFormat, uint32_t(width), uint32_t(height), kRowAlignment)));
    if (image->buffer)
        EkcGetImagePlanesLayout(&image->planes, image->buffer, pixelFormat, uint32_t(width),
                                uint32_t(height), kRowAlignment);
    return image;
}

void SEkHostImageBuffer::release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (refCount.fetch_sub(1) == 1)
        delete this;
}

SEkHostImageBuffer::~SEkHostImageBuffer()
{
    EkFreeHostImageBlock(buffer);
}
