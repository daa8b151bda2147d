/*
 * Checks the frames and image buffers that live in host memory, from allocation to last release.
 * The allocator and the image buffer are held to the layout that EkcGetImagePlanesLayout computes
 * for the same base pointer, format, size and row alignment, so a change in that function moves
 * both sides of those comparisons; the row lengths written out by hand in the first test do not
 * move with it. The remaining tests fix who owns a pixel block and how long it lives. They write
 * to the memory as well as reading the getters, because a wrong size or an early free shows up
 * only when the bytes are touched.
 */
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/frames/EkHostImageBlock.h"
#include "engine/render/frames/EkHostImageBuffer.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"

#include "tests/engine/render/frames/EkFrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Blocks have to start on a 64-byte boundary whatever row alignment was asked for; an address
// ending in 0x40 passes, one ending in 0x50 fails.
bool isBlockStart(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer) % 64 == 0;
}

SEkImagePosition sized(int32_t width, int32_t height, int32_t centerX = 0, int32_t centerY = 0)
{
    return {width, height, centerX, centerY};
}

TEST(EkHostVideoFrameTest, AllocatorPadsRowsToItsAlignment)
{
    // Alignment 0 means rows padded to 4 bytes. YUV420P at width 5 has 5 luma bytes, padded to 8,
    // and (5 + 1) / 2 = 3 chroma bytes, padded to 4. RGB24 at width 3 has 9 bytes, padded to 12.
    // With alignment 16, a P010 row of 3 pixels takes 6 bytes and its chroma row 2 pairs of 4
    // bytes, and both become 16.
    const struct {
        int32_t alignment;
        int32_t format;
        int32_t width, height;
        int32_t lineSizes[3];
    } cases[] = {
        {0, EK_PIXFMT_YUV420P, 5, 3, {8, 4, 4}},
        {0, EK_PIXFMT_RGB24, 3, 2, {12, 0, 0}},
        {0, EK_PIXFMT_NV12, 1920, 1080, {1920, 1920, 0}},
        {16, EK_PIXFMT_YUV420P, 5, 3, {16, 16, 16}},
        {16, EK_PIXFMT_P010, 3, 3, {16, 16, 0}},
        {16, EK_PIXFMT_GRAY8, 33, 1, {48, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + " " + std::to_string(c.format));
        CReleaser<IEkVideoFrameAllocator> allocator;
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(c.alignment, allocator.out()), EkOk);
        CReleaser<IEkVideoFrame> frame;
        // The centre, aspect ratio, proxy scale and rotation all get values that differ from a
        // plain default, so a field that is dropped or swapped on the way into the frame fails
        // below.
        ASSERT_EQ(allocator->AllocateVideoFrame(c.format, sized(c.width, c.height, 7, -3), {4, 3},
                                                {1, 2}, 1, frame.out()),
                  EkOk);
        SEkImagePlanes planes;
        ASSERT_EQ(frame->GetHostPlanes(&planes), EkOk);
        EXPECT_TRUE(isBlockStart(planes.planes[0]));
        SEkImagePlanes expected;
        // The layout starts from the frame's own first plane, so the comparison covers the plane
        // pointers as well as the row lengths, including the entries of planes the format does not
        // use.
        EkcGetImagePlanesLayout(&expected, planes.planes[0], c.format, uint32_t(c.width),
                                uint32_t(c.height), c.alignment ? uint32_t(c.alignment) : 4);
        EXPECT_EQ(std::memcmp(&planes, &expected, sizeof planes), 0);
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_EQ(planes.lineSizes[plane], c.lineSizes[plane]);
        // The whole block is ours to write (AddressSanitizer watches).
        std::memset(planes.planes[0], 0x5A,
                    EkcImageBufferSize(c.format, uint32_t(c.width), uint32_t(c.height),
                                       c.alignment ? uint32_t(c.alignment) : 4));

        EXPECT_EQ(frame->GetPixelFormat(), c.format);
        EXPECT_EQ(frame->GetMemoryLocation(), 0);
        SEkImagePosition position;
        frame->GetImagePosition(&position);
        EXPECT_EQ(position.width, c.width);
        EXPECT_EQ(position.height, c.height);
        EXPECT_EQ(position.centerX, 7);
        EXPECT_EQ(position.centerY, -3);
        SEkRational aspect, proxy;
        frame->GetPixelAspectRatio(&aspect);
        frame->GetProxyScale(&proxy);
        // Both halves of the ratio are packed into one number: 4:3 gives 4 * 10 + 3 = 43, while a
        // swapped 3:4 would give 34.
        EXPECT_EQ(aspect.num * 10 + aspect.den, 43);
        EXPECT_EQ(proxy.num * 10 + proxy.den, 12);
        EXPECT_EQ(frame->GetDisplayRotation(), 1);
        EXPECT_EQ(frame->GetTexture(), nullptr);
        EXPECT_EQ(frame->GetHostPlanes(nullptr), EkErrNullPointer);
        void* control = nullptr;
        // A host frame has no texture, so it must not offer the texture control interface either.
        EXPECT_EQ(frame->QueryInterface(EkIID_IEkVideoFrameTextureControl, &control),
                  EkErrNoInterface);
    }
}

TEST(EkHostVideoFrameTest, AllocatorRefusesWhatWouldGiveNoPlanes)
{
    CReleaser<IEkVideoFrameAllocator> allocator;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, allocator.out()), EkOk);
    // Each row spoils one argument and keeps the others acceptable, so a failure points at a
    // single check: the format, the width or height, the aspect ratio or the proxy scale. Zero and
    // negative values both count as unusable.
    const struct {
        int32_t format;
        SEkImagePosition size;
        SEkRational aspect, proxy;
    } refused[] = {
        {17, sized(4, 4), {1, 1}, {1, 1}},
        {-1, sized(4, 4), {1, 1}, {1, 1}},
        {EK_PIXFMT_TEXTURE_RGBA8, sized(4, 4), {1, 1}, {1, 1}},
        {EK_PIXFMT_TEXTURE_RGBA16F, sized(4, 4), {1, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(0, 4), {1, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(4, 0), {1, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(-1, 4), {1, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(4, -16), {1, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(4, 4), {0, 1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(4, 4), {1, -1}, {1, 1}},
        {EK_PIXFMT_RGBA, sized(4, 4), {1, 1}, {1, 0}},
        {EK_PIXFMT_RGBA, sized(4, 4), {1, 1}, {-2, 1}},
    };
    for (const auto& r : refused) {
        // The pointer starts out as a non-null address that is never dereferenced. Finding null
        // afterwards proves that the allocator cleared it on failure; starting from null would
        // prove nothing.
        IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(&allocator);
        EXPECT_EQ(allocator->AllocateVideoFrame(r.format, r.size, r.aspect, r.proxy, 0, &frame),
                  EkErrInvalidArg)
            << r.format << " " << r.size.width << "x" << r.size.height;
        EXPECT_EQ(frame, nullptr);
    }
    CReleaser<IEkVideoFrame> highest;
    EXPECT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_P010, sized(2, 2), {1, 1}, {1, 1}, 0,
                                            highest.out()),
              EkOk);
    EXPECT_EQ(
        allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, sized(2, 2), {1, 1}, {1, 1}, 0, nullptr),
        EkErrNullPointer);
    EXPECT_EQ(EkCreateHostVideoFrameAllocator(0, nullptr), EkErrNullPointer);

    // The allocator answers its own interface, IUnknown, nothing else.
    void* object = nullptr;
    EXPECT_EQ(allocator->QueryInterface(EkIID_IEkVideoFrameAllocator, &object), EkOk);
    // A successful query hands out a reference of its own, which has to be given back here or the
    // allocator would outlive the test.
    static_cast<IEkVideoFrameAllocator*>(object)->Release();
    EXPECT_EQ(allocator->QueryInterface(EkIID_IUnknown, &object), EkOk);
    // The IUnknown answer is the non-delegating interface, so the void pointer must be cast to
    // exactly that type and released through its own method.
    static_cast<IEkNonDelegatingUnknown*>(object)->NonDelegatingRelease();
    EXPECT_EQ(allocator->QueryInterface(EkIID_IEkVideoFrame, &object), EkErrNoInterface);
    EXPECT_EQ(allocator->Cleanup(), EkOk);
    EXPECT_EQ(allocator->Shutdown(), EkOk);
}

TEST(EkHostVideoFrameTest, FramesOutliveTheirAllocator)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    ASSERT_EQ(EkCreateHostVideoFrameAllocator(4, &allocator), EkOk);
    CReleaser<IEkVideoFrame> frame;
    ASSERT_EQ(
        allocator->AllocateVideoFrame(EK_PIXFMT_BGRA, sized(8, 8), {1, 1}, {1, 1}, 0, frame.out()),
        EkOk);
    // Zero shows that the frame holds no counted reference to its allocator. The allocator is gone
    // before the pixels are touched below.
    EXPECT_EQ(allocator->Release(), 0u);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    // A row of 8 BGRA pixels is 8 * 4 = 32 bytes and needs no padding at alignment 4, so the 8
    // rows fill 256 bytes.
    std::memset(planes.planes[0], 1, 8 * 32);
}

// A wrapper with a block frees it at its last release, once
// (AddressSanitizer reports a second free or a leak); one without a block
// leaves the creator's pixels alone.
TEST(EkHostVideoFrameTest, WrapperOwnsOnlyTheBlockItIsGiven)
{
    // The size and the layout below must be computed from the same format, dimensions and
    // alignment; otherwise the planes could reach past the end of the block.
    void* block = EkAllocHostImageBlock(EkcImageBufferSize(EK_PIXFMT_NV12, 6, 4, 4));
    ASSERT_NE(block, nullptr);
    SEkImagePlanes planes;
    EkcGetImagePlanesLayout(&planes, static_cast<uint8_t*>(block), EK_PIXFMT_NV12, 6, 4, 4);
    IEkVideoFrame* owning =
        new CEkHostVideoFrameWrapper(block, planes, EK_PIXFMT_NV12, 6, 4, {2, 1}, 3);
    // The wrapper is born with one reference, held by its creator. This pair goes up to 2 and back
    // to 1, which must leave the block in place for the reads that follow.
    EXPECT_EQ(owning->AddRef(), 2u);
    EXPECT_EQ(owning->Release(), 1u);
    SEkImagePlanes got;
    EXPECT_EQ(owning->GetHostPlanes(&got), EkOk);
    EXPECT_EQ(std::memcmp(&got, &planes, sizeof got), 0);
    SEkImagePosition position;
    owning->GetImagePosition(&position);
    // 6 * 10 + 4 = 64. The constructor takes neither a centre nor a proxy scale, so these must
    // come out as 0,0 and 1:1.
    EXPECT_EQ(position.width * 10 + position.height, 64);
    EXPECT_EQ(position.centerX | position.centerY, 0);
    SEkRational aspect, proxy;
    owning->GetPixelAspectRatio(&aspect);
    owning->GetProxyScale(&proxy);
    EXPECT_EQ(aspect.num * 10 + aspect.den, 21);
    EXPECT_EQ(proxy.num * 10 + proxy.den, 11);
    EXPECT_EQ(owning->GetDisplayRotation(), 3);
    EXPECT_EQ(owning->GetMemoryLocation(), 0);
    EXPECT_EQ(owning->Release(), 0u);

    // These pixels are on the stack, so an attempt by the wrapper to free them would be an invalid
    // free. The null block argument is what tells it that the memory is not its own.
    uint8_t pixels[16] = {};
    SEkImagePlanes borrowed;
    borrowed.planes[0] = pixels;
    borrowed.lineSizes[0] = 16;
    IEkVideoFrame* wrapper =
        new CEkHostVideoFrameWrapper(nullptr, borrowed, EK_PIXFMT_RGBA, 4, 1, {1, 1}, 0);
    EXPECT_EQ(wrapper->Release(), 0u);
    pixels[0] = 1; // still ours
}

TEST(EkHostVideoFrameTest, ImageBufferHasABlockOnlyForAPlanarSize)
{
    const struct {
        int32_t width, height, format;
        bool hasBlock;
    } cases[] = {
        {4, 4, EK_PIXFMT_GRAY8, true},
        {3, 3, EK_PIXFMT_P010, true},
        {0, 4, EK_PIXFMT_GRAY8, false},
        {4, 0, EK_PIXFMT_GRAY8, false},
        {-1, 4, EK_PIXFMT_GRAY8, false},
        {4, -8, EK_PIXFMT_GRAY8, false},
        {4, 4, -1, false},
        {4, 4, EK_PIXFMT_TEXTURE_RGBA8, false},
        {4, 4, EK_PIXFMT_TEXTURE_RGBA16F, false},
        {4, 4, 17, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " format " +
                     std::to_string(c.format));
        // An unusable size or format still yields an object that records the values it was given;
        // what it lacks is the buffer. Callers therefore test the buffer, not the returned
        // pointer, and have to release the object in either case.
        SEkHostImageBuffer* image = SEkHostImageBuffer::create(c.width, c.height, c.format);
        EXPECT_EQ(image->refCount, 1);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixelFormat, c.format);
        EXPECT_EQ(image->buffer != nullptr, c.hasBlock);
        SEkImagePlanes expected;
        if (c.hasBlock) {
            EXPECT_TRUE(isBlockStart(image->buffer));
            EkcGetImagePlanesLayout(&expected, image->buffer, c.format, uint32_t(c.width),
                                    uint32_t(c.height), 4);
            std::memset(image->buffer, 0,
                        EkcImageBufferSize(c.format, uint32_t(c.width), uint32_t(c.height), 4));
        }
        // Without a block, expected is still as its constructor left it, so the planes must match
        // a freshly constructed SEkImagePlanes byte for byte.
        EXPECT_EQ(std::memcmp(&image->planes, &expected, sizeof expected), 0);
        image->addRef();
        image->release();
        EXPECT_EQ(image->refCount, 1);
        // This drops the creator's reference, the last one; image must not be used after it.
        image->release();
    }
}

} // namespace
