// GPU frames from their allocator on llvmpipe: worker threads each hold an
// engine context of one share group, so that a frame rendered on one thread
// can be read, and dropped, on another.
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/core/thread/EkThread.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/frames/EkFrameTestSupport.h"
#include "tests/engine/render/frames/EkGlWorker.h"
#include "tests/engine/render/frames/EkGpuFrameExpectations.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint64_t kLimit = 64ull << 20;

// The `owner` thread holds the GL context and the texture pool. The pool refuses to allocate on
// any other thread, so the helpers hand their work to that thread and wait for it.
class EkGpuVideoFrameAllocatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.hasContext());
        owner.run([this] { EkCreateGpuVideoFrameAllocator(kLimit, false, true, &allocator); });
    }
    void TearDown() override
    {
        // Shutdown comes before the release and on the pool's own thread. The worker is a member,
        // so its context is still there at this point.
        owner.run([this] {
            allocator->Shutdown();
            allocator->Release();
        });
    }

    // run() blocks until the work is done, so the references captured here stay valid throughout.
    // The rotation is fixed at 1, the value the geometry check expects.
    EkResult allocate(IEkVideoFrame** frame, int32_t pixelFormat = EK_PIXFMT_TEXTURE_RGBA8,
                      SEkImagePosition size = {64, 32, 5, -3}, SEkRational ratio = {4, 3},
                      SEkRational proxy = {1, 2})
    {
        return owner.run([&] {
            return allocator->AllocateVideoFrame(pixelFormat, size, ratio, proxy, 1, frame);
        });
    }
    CEkTextureManager* pool() const
    {
        return static_cast<CEkGpuVideoFrameAllocator*>(allocator)->textureManager();
    }
    // The count is read on the owner thread, where textures return to the pool. The worker's loop
    // does not deliver posted events, so asking for the count does not change it.
    int32_t freeTextures()
    {
        return owner.run([this] { return pool()->stats().freeCount; });
    }

    EkGlWorker owner;
    IEkVideoFrameAllocator* allocator = nullptr;
};

TEST_F(EkGpuVideoFrameAllocatorTest, AFrameIsAPooledTextureWithTheGivenGeometry)
{
    // The test's own thread drops this frame at the end of the body, before TearDown shuts the
    // pool down.
    CReleaser<IEkVideoFrame> frame;
    ASSERT_EQ(allocate(frame.out()), EkOk);
    EkExpectGpuFrame(frame.get(), {EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 5, -3}, {4, 3}, {1, 2}, 1});

    CXraTexture* texture = frame->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFormat(), XraFormatRGBA8);
    EXPECT_EQ(texture->GetSize(), (SXraSize{64, 32}));
    EXPECT_EQ(texture->GetOrientation(), XraOrientationBottomUp);

    // The texture-control interface names the pool's thread.
    IEkVideoFrameTextureControl* control = nullptr;
    ASSERT_EQ(frame->QueryInterface(EkIID_IEkVideoFrameTextureControl,
                                    reinterpret_cast<void**>(&control)),
              EkOk);
    // currentThread() answers for its caller, so it has to be asked on the worker itself.
    CEkThread* ownerThread = owner.run([] { return CEkThread::currentThread(); });
    EXPECT_EQ(control->GetTextureOwnerThread(), ownerThread);
    control->Release();

    CReleaser<IEkVideoFrame> half;
    ASSERT_EQ(allocate(half.out(), EK_PIXFMT_TEXTURE_RGBA16F), EkOk);
    EXPECT_EQ(half->GetTexture()->GetFormat(), XraFormatRGBA16F);
}

TEST_F(EkGpuVideoFrameAllocatorTest, ReleasingAndAllocatingAgainReusesTheTexture)
{
    // A plain pointer instead of a CReleaser, because this frame has to be released on the owner
    // thread, where its texture returns to the pool at once.
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(allocate(&frame), EkOk);
    CXraTexture* texture = frame->GetTexture();
    owner.run([&] {
        // An upload turned its rows top down; a new frame is for rendering.
        std::vector<uint8_t> pixels(64 * 32 * 4);
        owner.context()->UploadTexture(texture, pixels.data(), 64 * 4, 0, 0, 64, 32, 0, 0);
        frame->Release();
    });
    EXPECT_EQ(freeTextures(), 1);
    CReleaser<IEkVideoFrame> again;
    ASSERT_EQ(allocate(again.out()), EkOk);
    // The old address is kept only to recognise the texture after its frame is gone; the pool
    // keeps the texture itself.
    EXPECT_EQ(again->GetTexture(), texture);
    EXPECT_EQ(texture->GetOrientation(), XraOrientationBottomUp);
    // A count of one shows that the second request created no further texture.
    EXPECT_EQ(owner.run([this] { return pool()->stats().textureCount; }), 1);
}

TEST_F(EkGpuVideoFrameAllocatorTest, BadRequestsGiveTheirCodes)
{
    struct SCase {
        const char* what;
        int32_t pixelFormat;
        SEkImagePosition size;
        SEkRational ratio;
        SEkRational proxy;
    };
    // Each row has a single bad field and is valid otherwise, so the code can only come from that
    // field.
    const SCase cases[] = {
        {"ARGB host format", EK_PIXFMT_ARGB, {8, 8, 0, 0}, {1, 1}, {1, 1}},
        {"zero width", EK_PIXFMT_TEXTURE_RGBA8, {0, 8, 0, 0}, {1, 1}, {1, 1}},
        {"zero height", EK_PIXFMT_TEXTURE_RGBA8, {8, 0, 0, 0}, {1, 1}, {1, 1}},
        {"zero ratio", EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {0, 1}, {1, 1}},
        {"zero proxy denominator", EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {1, 1}, {1, 0}},
    };
    for (const SCase& c : cases) {
        // The pointer starts with its own address, merely as a non-null value; the call must
        // replace it with null even though it fails.
        IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(&frame);
        EXPECT_EQ(allocate(&frame, c.pixelFormat, c.size, c.ratio, c.proxy), EkErrInvalidArg)
            << c.what;
        EXPECT_EQ(frame, nullptr) << c.what;
    }
    EXPECT_EQ(owner.run([this] {
        return allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {1, 1}, {1, 1},
                                             0, nullptr);
    }),
              EkErrNullPointer);
    EXPECT_EQ(EkCreateGpuVideoFrameAllocator(kLimit, false, true, nullptr), EkErrNullPointer);
}

TEST_F(EkGpuVideoFrameAllocatorTest, AForeignThreadAndAShutDownPoolGiveNoTexture)
{
    EkLogCapture log;
    IEkVideoFrame* frame = nullptr;
    // Called directly and not through allocate(), so that it runs on the test's thread instead of
    // the pool's.
    EXPECT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {1, 1}, {1, 1},
                                            0, &frame),
              EkErrGpuResource);
    EXPECT_TRUE(log.contains("You can only allocate texture in the texture manager's thread!"));

    // TearDown will call Shutdown once more, so a second call has to be harmless.
    owner.run([this] { EXPECT_EQ(allocator->Shutdown(), EkOk); });
    // This request comes from the right thread, so only the shutdown can be the reason for the
    // failure.
    EXPECT_EQ(allocate(&frame), EkErrGpuResource);
    EXPECT_EQ(frame, nullptr);
}

TEST(EkGpuVideoFrameAllocatorNoContextTest, WithoutARenderContextNoFrameIsMade)
{
    EkGlWorker bare(nullptr, false);
    bare.run([] {
        IEkVideoFrameAllocator* allocator = nullptr;
        // The allocator can be created without a context; the lack of one shows only when a
        // texture is needed.
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(kLimit, false, false, &allocator), EkOk);
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {1, 1},
                                                {1, 1}, 0, &frame),
                  EkErrGpuResource);
        allocator->Shutdown();
        allocator->Release();
    });
}

// Thread A renders and fences a frame and hands it to thread B, which waits,
// reads the pixels and drops the last reference. The texture goes home to
// A's pool only when A delivers its events.
TEST_F(EkGpuVideoFrameAllocatorTest, AFrameDroppedOnAnotherThreadGoesHomeThroughAnEvent)
{
    // The reader's context shares objects with the owner's, which makes the texture usable there.
    // Being local, the reader ends before the fixture's owner does.
    EkGlWorker reader(&owner);
    ASSERT_TRUE(reader.hasContext());
    IEkVideoFrame* frame = nullptr;
    ASSERT_EQ(allocate(&frame), EkOk);
    CXraTexture* texture = frame->GetTexture();
    owner.run([&] {
        ASSERT_TRUE(owner.context()->ClearTexture(texture, {1, 0.5f, 0, 1}, 0, 0, 0, 0, 0, 0));
        // The sync object follows the clear on the same context, so waiting for it covers the
        // clear.
        EkAttachSyncObjectToVideoFrame(frame);
    });
    std::vector<uint8_t> pixels(64 * 32 * 4);
    reader.run([&] {
        // Without this wait the reader's context could read the texture before the owner's
        // commands have finished.
        EkWaitVideoFrameSyncObject(frame);
        ASSERT_TRUE(
            reader.context()->DownloadTexture(texture, pixels.data(), 64 * 4, 0, 0, 64, 32, 0, 0));
        frame->Release();
    });
    EXPECT_EQ(pixels[0], 255);
    // 0.5 x 255 = 127.5, stored as 128.
    EXPECT_EQ(pixels[1], 128);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[pixels.size() - 1], 255);

    // The release on the reader has only posted an event, so the pool has no free texture until
    // the owner delivers it.
    EXPECT_EQ(freeTextures(), 0);
    owner.run([] { CEkObject::sendPostedEvents(); });
    EXPECT_EQ(freeTextures(), 1);
    CReleaser<IEkVideoFrame> again;
    ASSERT_EQ(allocate(again.out()), EkOk);
    EXPECT_EQ(again->GetTexture(), texture);
}

// Shutting the pool down with a frame alive elsewhere: its message, and the
// frame's later release pools nothing. The allocator's last reference goes
// with that frame on the other thread, so the pool is deleted on its own.
TEST(EkGpuVideoFrameShutdownTest, AFrameAliveAtShutdownIsNotPooledLater)
{
    // Declared before the reader, so it is destroyed after it and outlives the context that shares
    // with its own.
    EkGlWorker owner;
    EkGlWorker reader(&owner);
    ASSERT_TRUE(reader.hasContext());
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoFrame* frame = nullptr;
    CEkTextureManager* pool = nullptr;
    owner.run([&] {
        EkCreateGpuVideoFrameAllocator(kLimit, false, true, &allocator);
        // The pointer is fetched early because the pool is examined later, after its shutdown.
        pool = static_cast<CEkGpuVideoFrameAllocator*>(allocator)->textureManager();
        ASSERT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0}, {1, 1},
                                                {1, 1}, 0, &frame),
                  EkOk);
    });
    EkLogCapture log;
    owner.run([&] { allocator->Shutdown(); });
    EXPECT_TRUE(log.contains("Some textures have not been released yet while shutting down its "
                             "owner texture manager!"));

    reader.run([&] { frame->Release(); });
    owner.run([&] {
        // Delivers just the texture release events of this pool, leaving a deferred deletion for
        // the later step.
        CEkObject::sendPostedEvents(pool, CEkReleaseTextureEvent::kType);
        EXPECT_EQ(pool->stats().freeCount, 0);
        // The texture is still counted but not free, so it cannot be handed out again.
        EXPECT_EQ(pool->stats().textureCount, 1);
    });
    reader.run([&] { allocator->Release(); });
    // The deferred deletion reaches the pool on its own thread.
    owner.run([] { CEkObject::sendPostedEvents(nullptr, EkEventDeferredDelete); });
    // The capture has run since before the shutdown, so a complaint from the pool's deletion would
    // have been seen.
    EXPECT_FALSE(log.contains("Texture manager has not been shutdown!"));
}

} // namespace
