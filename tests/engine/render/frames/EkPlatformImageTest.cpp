/*
 * Checks the QImage-based image holder: filling, one-pixel borders, painting in world coordinates
 * and handing the result on as a video frame. Pixels are compared as raw bytes in memory order,
 * which makes premultiplication and channel order visible. Copies of a holder share pixels until
 * one is written, whereas a painter stays with the holder that started it, and several
 * expectations depend on the order in which copies, painting and assignment happen.
 */
#include "engine/render/frames/EkPlatformImage.h"
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include "tests/engine/render/frames/EkFrameTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <array>

namespace {

using Pixel = std::array<uint8_t, 4>;

// The pixel's bytes; an Alpha8 pixel fills the first and leaves zeros.
Pixel pixelAt(const QImage& image, int x, int y)
{
    // Alpha8 takes one byte per pixel, so x is already the byte offset; the other formats used
    // here take four.
    if (image.format() == QImage::Format_Alpha8)
        return {image.constScanLine(y)[x], 0, 0, 0};
    const uint8_t* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Painting text or paths needs a GUI application (offscreen).
class EkPlatformImageTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps references to argc and argv for as long as it lives, so they need
        // static storage and must not be locals of this function.
        static int argc = 1;
        static char name[] = "test_ek_render";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so one that already exists is reused.
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

TEST_F(EkPlatformImageTest, FillBorderWritesTheOutermostPixelsOfRgbaImages)
{
    // Half alpha tells the two kinds of format apart. 0.5 * 255 = 127.5 is stored as 128; a
    // premultiplied format scales red to 128 as well, while a straight one keeps red at 255.
    const SEkColor red = {1.0f, 0.0f, 0.0f, 0.5f};
    const struct {
        QImage::Format format;
        int width, height;
        Pixel border;
    } cases[] = {
        {QImage::Format_RGBA8888_Premultiplied, 4, 3, {128, 0, 0, 128}},
        {QImage::Format_RGBA8888, 5, 4, {255, 0, 0, 128}},
        {QImage::Format_RGBX8888, 3, 3, {255, 0, 0, 128}},
        {QImage::Format_RGBA8888, 1, 1, {255, 0, 0, 128}},
        {QImage::Format_RGBA8888, 1, 3, {255, 0, 0, 128}},
        // The native word 0x80800000, least significant byte first.
        {QImage::Format_ARGB32_Premultiplied, 3, 4, {0, 0, 128, 128}},
        // The alpha alone, in rows padded to whole words.
        {QImage::Format_Alpha8, 4, 4, {128, 0, 0, 0}},
        {QImage::Format_Alpha8, 5, 3, {128, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        QImage image(c.width, c.height, c.format);
        image.fill(0);
        // The inner pixels are compared with what fill(0) really left, read before the border is
        // drawn, because a format without alpha need not store zero in its fourth byte.
        const Pixel inside = pixelAt(image, 0, 0);
        EkFillImageBorder(&image, red);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // In the 4x3 image just (1,1) and (2,1) lie inside; in the images one pixel wide
                // everything is border.
                const bool border = x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1;
                EXPECT_EQ(pixelAt(image, x, y), border ? c.border : inside) << x << "," << y;
            }
    }

    EkLogCapture log;
    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(0);
    // copy() makes separate pixels, so a write to argb cannot reach the reference image too.
    const QImage before = argb.copy();
    EkFillImageBorder(&argb, red);
    EXPECT_EQ(argb, before);
    EXPECT_EQ(log.text(), "FillBorder: Unsupported image format!\n");

    CEkPlatformImage holder(3, 2);
    holder.fill({0, 0, 0, 0});
    holder.FillBorder(red);
    EXPECT_EQ(pixelAt(holder.image(), 2, 1), (Pixel{128, 0, 0, 128}));
}

TEST_F(EkPlatformImageTest, FillWritesTheColourAndTransparentClearsEveryByte)
{
    CEkPlatformImage image(5, 3);
    // White sets all the bytes to 255, so a later clear that missed one would be seen.
    image.fill({1, 1, 1, 1});
    EXPECT_EQ(pixelAt(image.image(), 4, 2), (Pixel{255, 255, 255, 255}));
    // Any colour of alpha 0 is transparent black.
    image.fill({0.2f, 0.4f, 0.6f, 0.0f});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixelAt(image.image(), x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
}

TEST_F(EkPlatformImageTest, SizeBelowOnePixelIsANullImageThatRefusesEverything)
{
    for (const CEkPlatformImage& image :
         {CEkPlatformImage(), CEkPlatformImage(0, 10), CEkPlatformImage(10, -1)}) {
        // Elements of an initializer list are const, and the calls below need an object that can
        // be changed.
        CEkPlatformImage copy = image;
        EXPECT_TRUE(copy.isNull());
        EXPECT_FALSE(copy.beginPaint());
        EXPECT_FALSE(copy.setWorldRect(0, 0, 1, 1));
        EXPECT_EQ(copy.painter(), nullptr);
        copy.fill({1, 1, 1, 1});
        copy.FillBorder({1, 1, 1, 1});
        // The non-null start value shows that toVideoFrame itself writes null when there is no
        // image.
        IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(&copy);
        copy.toVideoFrame(&frame);
        EXPECT_EQ(frame, nullptr);
        EXPECT_TRUE(EkImageFromHolder(&copy).isNull());
    }
    EXPECT_TRUE(EkImageFromHolder(nullptr).isNull());
}

TEST_F(EkPlatformImageTest, WorldRectCoversTheWholeImage)
{
    CEkPlatformImage image(200, 100);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.image().format(), QImage::Format_RGBA8888_Premultiplied);
    image.fill({0, 0, 1, 1});
    // Copies share the pixels until one of them is written.
    const CEkPlatformImage unpainted = image;
    // constBits is needed here, since bits() on a shared QImage would detach it and the addresses
    // would differ.
    EXPECT_EQ(EkImageFromHolder(&unpainted).constBits(), image.image().constBits());
    // No beginPaint comes first, so this call must also provide the painter used below. 200 / 100
    // and 100 / 50 both give a scale of 2, so world point (60, 45) lands on pixel ((60 - 10) * 2,
    // (45 - 20) * 2) = (100, 50).
    ASSERT_TRUE(image.setWorldRect(10, 20, 100, 50));
    // A second call replaces the transform rather than adding to it.
    ASSERT_TRUE(image.setWorldRect(10, 20, 100, 50));
    // The lower right quarter of the world rectangle is the image's.
    image.painter()->fillRect(QRectF(60, 45, 50, 25), Qt::red);
    EXPECT_EQ(pixelAt(image.image(), 99, 49), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(image.image(), 100, 50), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image.image(), 199, 99), (Pixel{255, 0, 0, 255}));

    // Painting gave image its own pixels; the copy taken before it still shows the blue fill.
    EXPECT_EQ(pixelAt(unpainted.image(), 199, 99), (Pixel{0, 0, 255, 255}));

    // Copies never take the painter; assignment drops it.
    CEkPlatformImage copy = image;
    EXPECT_EQ(copy.painter(), nullptr);
    EXPECT_EQ(pixelAt(copy.image(), 199, 99), (Pixel{255, 0, 0, 255}));
    // Ending the painting keeps what was drawn.
    CEkPlatformImage ended = image;
    ASSERT_TRUE(ended.beginPaint());
    ended.painter()->fillRect(QRectF(0, 0, 1, 1), Qt::green);
    ended.endPaint();
    EXPECT_EQ(ended.painter(), nullptr);
    EXPECT_EQ(pixelAt(ended.image(), 0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(ended.image(), 199, 99), (Pixel{255, 0, 0, 255}));
    // The painter from setWorldRect is still active on image when the assignment replaces its
    // pixels.
    image = unpainted;
    EXPECT_EQ(image.painter(), nullptr);
    EXPECT_EQ(image.image().constBits(), unpainted.image().constBits());

    CReleaser<IEkVideoFrame> frame;
    copy.toVideoFrame(frame.out());
    ASSERT_NE(frame.get(), nullptr);
    EXPECT_EQ(frame->GetPixelFormat(), EK_PIXFMT_RGBA);
    // The holder's pixels are premultiplied, so the attribute has to be absent.
    EXPECT_FALSE(frame->GetAttribute("non-premul").isValid());
    EXPECT_EQ(frame->GetDisplayRotation(), 0);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    // Equal addresses mean that the frame was made without copying the pixels.
    EXPECT_EQ(planes.planes[0], copy.image().constBits());
}

} // namespace
