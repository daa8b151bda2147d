/*
 * Wraps a QImage as a single-plane host frame. The image's format decides the path: a format with
 * a frame counterpart is shared as it is, another is converted first, and some formats add an
 * attribute to the finished frame. The frame holds its own QImage, whose shared data keeps the
 * plane pointer valid for as long as the frame lives.
 */
#include "engine/render/frames/EkQImageVideoFrame.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

struct SFrameFormat {
    int32_t pixelFormat;
    bool nonPremultiplied;
};

// The frame format of an image kept as it is; EK_PIXFMT_NONE when it must be
// converted.
SFrameFormat frameFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    // RGB32 goes with the premultiplied kind because its alpha byte is meant to be opaque, and at
    // full alpha premultiplied and straight values are equal.
    case QImage::Format_ARGB32_Premultiplied:
        return {EK_PIXFMT_BGRA, false};
    case QImage::Format_ARGB32:
        return {EK_PIXFMT_BGRA, true};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return {EK_PIXFMT_RGBA, false};
    case QImage::Format_RGBA8888:
        return {EK_PIXFMT_RGBA, true};
    case QImage::Format_Grayscale8:
        return {EK_PIXFMT_GRAY8, true};
    default:
        return {EK_PIXFMT_NONE, false};
    }
}

} // namespace

CEkQImageVideoFrame::CEkQImageVideoFrame(const QImage& image, int32_t pixelFormat,
                                         int32_t displayRotation)
    : m_image(image)
{
    m_pixelFormat = pixelFormat;
    m_memoryLocation = EkMemoryLocationHost;
    m_imagePosition = {image.width(), image.height(), 0, 0};
    m_displayRotation = displayRotation;
}

EkResult CEkQImageVideoFrame::GetHostPlanes(SEkImagePlanes* planes)
{
    if (!planes)
        return EkErrNullPointer;
    *planes = SEkImagePlanes();
    // The frame never writes: reading the bits keeps the data shared.
    planes->planes[0] = const_cast<uint8_t*>(m_image.constBits());
    // Taken from the image, as it may exceed the bytes of the pixels: a grey image 5 pixels wide,
    // allocated by Qt, has 8 bytes per line.
    planes->lineSizes[0] = int32_t(m_image.bytesPerLine());
    return EkOk;
}

void EkCreateQImageVideoFrame(const QImage& image, int32_t displayRotation, IEkVideoFrame** frame)
{
    if (!frame)
        return;
    *frame = nullptr;
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_Invalid || image.width() <= 0 || image.height() <= 0) {
        ekWarning("Invalid QImage!");
        return;
    }
    SFrameFormat format = frameFormatOf(image.format());
    QImage pixels = image;
    if (format.pixelFormat == EK_PIXFMT_NONE) {
        // Gives a separate image, which is null when its memory cannot be had; *frame then stays
        // null.
        pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (pixels.isNull())
            return;
        format = {EK_PIXFMT_RGBA, false};
    }
    auto* wrapped = new CEkQImageVideoFrame(pixels, format.pixelFormat, displayRotation);
    if (format.nonPremultiplied)
        wrapped->SetAttribute(EkFrameAttrNonPremultiplied, CEkVariant(true));
    *frame = wrapped;
}

void EkImageToVideoFrame(const QImage& image, int32_t displayRotation, IEkVideoFrame** frame)
{
    if (!frame)
        return;
    *frame = nullptr;
    EkCreateQImageVideoFrame(image, displayRotation, frame);
}
