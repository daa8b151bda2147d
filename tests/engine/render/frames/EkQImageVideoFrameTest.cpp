/*
 * Checks how a QImage becomes a video frame: some formats are shown in place, the others are
 * converted to premultiplied RGBA first. Sharing rests on QImage's copy-on-write, so the frame and
 * the caller see the same address until one side writes. The tests therefore keep images const, or
 * read them through constBits, wherever addresses are compared.
 */
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "engine/render/frames/EkPlatformImage.h"
#include "engine/render/image/EkPixelFormat.h"

#include "tests/engine/render/frames/EkFrameTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// The alpha of 128 + x is neither 0 nor 255, so premultiplied and straight pixels differ in their
// bytes. Pixel (2, 1), for example, starts as red 80, green 50, blue 90, alpha 130 before the
// conversion.
QImage patterned(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 50, 90, 128 + x));
    return image.convertToFormat(format);
}

TEST(EkQImageVideoFrameTest, ImagesMapToFrameFormatsAroundTheirOwnPixels)
{
    const struct {
        QImage::Format format;
        int32_t pixelFormat;
        bool nonPremultiplied;
        bool shared; // the frame shows the caller's own pixels
    } cases[] = {
        {QImage::Format_RGB32, EK_PIXFMT_BGRA, false, true},
        {QImage::Format_ARGB32_Premultiplied, EK_PIXFMT_BGRA, false, true},
        {QImage::Format_ARGB32, EK_PIXFMT_BGRA, true, true},
        {QImage::Format_RGBX8888, EK_PIXFMT_RGBA, false, true},
        {QImage::Format_RGBA8888_Premultiplied, EK_PIXFMT_RGBA, false, true},
        {QImage::Format_RGBA8888, EK_PIXFMT_RGBA, true, true},
        {QImage::Format_Grayscale8, EK_PIXFMT_GRAY8, true, true},
        {QImage::Format_RGB888, EK_PIXFMT_RGBA, false, false},
        {QImage::Format_Indexed8, EK_PIXFMT_RGBA, false, false},
        {QImage::Format_RGBA64, EK_PIXFMT_RGBA, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        const QImage image = patterned(5, 3, c.format);
        CReleaser<IEkVideoFrame> frame;
        EkCreateQImageVideoFrame(image, 2, frame.out());
        ASSERT_NE(frame.get(), nullptr);
        EXPECT_EQ(frame->GetPixelFormat(), c.pixelFormat);
        EXPECT_EQ(frame->GetAttribute("non-premul").isValid(), c.nonPremultiplied);
        // An invalid attribute converts to false, so readers may call toBool without checking
        // first; premultiplied frames carry no attribute at all rather than one set to false.
        EXPECT_EQ(frame->GetAttribute("non-premul").toBool(), c.nonPremultiplied);
        EXPECT_EQ(frame->GetMemoryLocation(), 0);
        EXPECT_EQ(frame->GetDisplayRotation(), 2);
        // The centre starts at 9,9 to show that the call overwrites it with zeros.
        SEkImagePosition position{0, 0, 9, 9};
        frame->GetImagePosition(&position);
        EXPECT_EQ(position.width * 10 + position.height, 53);
        EXPECT_EQ(position.centerX | position.centerY, 0);
        EXPECT_EQ(frame->GetTexture(), nullptr);

        SEkImagePlanes planes;
        // A leftover value in an unused plane must be reset by GetHostPlanes, not left for the
        // caller to trip over.
        planes.lineSizes[1] = 5;
        ASSERT_EQ(frame->GetHostPlanes(&planes), EkOk);
        EXPECT_EQ(planes.planes[1], nullptr);
        EXPECT_EQ(planes.lineSizes[1], 0);
        if (c.shared) {
            EXPECT_EQ(planes.planes[0], image.constBits());
            EXPECT_EQ(planes.lineSizes[0], image.bytesPerLine());
        }
        else {
            // Converted once to premultiplied RGBA.
            const QImage expected = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
            // Five RGBA pixels make rows of 20 bytes, whatever the row length of the source format
            // was.
            EXPECT_EQ(planes.lineSizes[0], expected.bytesPerLine());
            EXPECT_EQ(
                std::memcmp(planes.planes[0], expected.constBits(), size_t(expected.sizeInBytes())),
                0);
        }
        EXPECT_EQ(frame->GetHostPlanes(nullptr), EkErrNullPointer);
    }
}

TEST(EkQImageVideoFrameTest, FrameKeepsThePixelsAliveAndUnchanged)
{
    QImage image = patterned(4, 4, QImage::Format_RGBA8888);
    // A deep copy is needed as reference, because it must not depend on the pixels that image and
    // the frame share.
    const QImage original = image.copy();
    CReleaser<IEkVideoFrame> frame;
    EkImageToVideoFrame(image, 0, frame.out());
    ASSERT_NE(frame.get(), nullptr);
    // The caller's writes go to a private copy; dropping the image keeps the
    // frame's pixels.
    image.fill(Qt::black);
    // This drops the caller's last hold on any pixels, so from here on the frame alone keeps its
    // own alive.
    image = QImage();
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    EXPECT_EQ(std::memcmp(planes.planes[0], original.constBits(), size_t(original.sizeInBytes())),
              0);
}

TEST(EkQImageVideoFrameTest, NullImagesAndOutPointersGiveNoFrame)
{
    EkLogCapture log;
    IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(&log);
    EkCreateQImageVideoFrame(QImage(), 0, &frame);
    EXPECT_EQ(frame, nullptr);
    frame = reinterpret_cast<IEkVideoFrame*>(&log);
    // A QImage with a zero width is itself null, so it takes the same path as the empty one above.
    EkImageToVideoFrame(QImage(0, 5, QImage::Format_ARGB32), 0, &frame);
    EXPECT_EQ(frame, nullptr);
    EkCreateQImageVideoFrame(patterned(2, 2, QImage::Format_ARGB32), 0, nullptr);
    EkImageToVideoFrame(patterned(2, 2, QImage::Format_ARGB32), 0, nullptr);
    // Null images and null out pointers are ordinary input here: they must be ignored without a
    // log message.
    EXPECT_EQ(log.text(), "");
}

} // namespace
