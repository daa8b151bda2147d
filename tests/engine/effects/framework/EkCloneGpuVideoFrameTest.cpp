// A GPU frame cloned through the manager's allocator and the copy program.
#include "engine/effects/framework/EkCloneGpuVideoFrame.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "tests/engine/effects/framework/EkGpuFrameTestFixture.h"

namespace {

constexpr char kColorTransfer[] = "color-transfer-characteristic";

// Builds opaque pixels row by row, four floats each. Red rises by 32/255 per column and green by
// 48/255 per row, so no two pixels are equal and a flipped or shifted clone shows. For 7 by 5
// pixels both peak at 192/255, below the point where RGBA8 would clamp.
EkRgbaImage gradient(int32_t width, int32_t height)
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {x * 32 / 255.0f, y * 48 / 255.0f, 0.5f, 1.0f});
    return pixels;
}

using EkCloneGpuVideoFrameTest = EkGpuFrameTestFixture;

TEST_F(EkCloneGpuVideoFrameTest, CloneKeepsGeometryPixelsAndTransfer)
{
    for (int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        SCOPED_TRACE(format);
        // Width and height differ, as do the two ratios, and the rotation is not zero, so swapped
        // or defaulted fields cannot pass unnoticed.
        IEkVideoFrame* source = frame(format, 7, 5, gradient(7, 5), {4, 3}, {1, 2}, 1);
        source->SetAttribute(kColorTransfer, CEkVariant(16));
        for (int32_t mirror : {0, 1}) {
            IEkVideoFrame* clone = nullptr;
            ASSERT_EQ(EkCloneGpuVideoFrame(source, m_manager, mirror, false, &clone), EkOk);
            keep(clone);
            ASSERT_NE(clone, source);
            EXPECT_EQ(clone->GetPixelFormat(), format);
            SEkImagePosition rect;
            SEkRational ratio, proxy;
            clone->GetImagePosition(&rect);
            clone->GetPixelAspectRatio(&ratio);
            clone->GetProxyScale(&proxy);
            EXPECT_EQ(rect.width, 7);
            EXPECT_EQ(rect.height, 5);
            EXPECT_EQ(ratio, (SEkRational{4, 3}));
            EXPECT_EQ(proxy, (SEkRational{1, 2}));
            EXPECT_EQ(clone->GetDisplayRotation(), 1);
            EXPECT_EQ(clone->GetAttribute(kColorTransfer).toInt(), 16);
            // The same pixels as the copy program's own draw.
            IEkVideoFrame* copy = frame(format, 7, 5, {}, {4, 3}, {1, 2}, 1);
            // The reference is drawn into an empty frame of the same format and geometry with the
            // same mirror flag. Both results are read back from the same format, so they are
            // compared exactly, without a tolerance.
            ASSERT_EQ(EkCopyGpuVideoFrame(source, copy, m_manager, mirror, false), EkOk);
            EXPECT_EQ(pixelsOf(clone), pixelsOf(copy));
        }
    }
    // The short form neither mirrors nor inverts; no transfer, no attribute.
    IEkVideoFrame* plain = frame(EK_PIXFMT_TEXTURE_RGBA8, 7, 5, gradient(7, 5));
    IEkVideoFrame* clone = nullptr;
    ASSERT_EQ(EkCloneGpuVideoFrame(plain, m_manager, &clone), EkOk);
    keep(clone);
    IEkVideoFrame* copy = frame(EK_PIXFMT_TEXTURE_RGBA8, 7, 5);
    ASSERT_EQ(EkCopyGpuVideoFrame(plain, copy, m_manager), EkOk);
    EXPECT_EQ(pixelsOf(clone), pixelsOf(copy));
    // A source without the attribute must give a clone without it, not one holding a default such
    // as 0.
    EXPECT_FALSE(clone->GetAttribute(kColorTransfer).isValid());
}

TEST_F(EkCloneGpuVideoFrameTest, NoCloneWithoutGpuAllocatorOrArguments)
{
    IEkVideoFrame* source = frame(EK_PIXFMT_TEXTURE_RGBA8, 4, 4, gradient(4, 4));
    IEkVideoEffectResourceManager* hostOnly = nullptr;
    // This manager is created without a GPU behind it, so the clone must fail on the resource,
    // although the source frame itself is a valid GPU frame.
    ASSERT_EQ(CreateVideoEffectResourceManager(nullptr, nullptr, true, &hostOnly), EkOk);
    // Starts non-null on purpose: the null check after the call then proves that a failing clone
    // clears its output.
    IEkVideoFrame* clone = source;
    EXPECT_EQ(EkCloneGpuVideoFrame(source, hostOnly, &clone), EkErrGpuResource);
    EXPECT_EQ(clone, nullptr);
    hostOnly->Release();
    // Set again, because the previous call left null and the next check would otherwise prove
    // nothing.
    clone = source;
    EXPECT_EQ(EkCloneGpuVideoFrame(nullptr, m_manager, &clone), EkErrNullPointer);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(EkCloneGpuVideoFrame(source, m_manager, nullptr), EkErrNullPointer);
}

} // namespace
