// Textures as frames, the blend presets, frame fences and the OpenGL queries
// on frames, on an llvmpipe render context of the test's worker.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkBlendStatePresets.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/render/api/XraRecordingBackend.h"
#include "tests/engine/render/frames/EkFrameTestSupport.h"
#include "tests/engine/render/frames/EkGlWorker.h"
#include "tests/engine/render/frames/EkGpuFrameExpectations.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Base for tests that need a render context. A failed assertion in SetUp makes gtest skip the test
// body, so the bodies can use the context without checking. Work on textures goes through
// worker.run, and an ASSERT inside such a lambda leaves only the lambda, not the test.
class EkTextureFramesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(worker.hasContext()); }

    // Adopt takes over the reference that CreateTexture returns without adding another, so a new
    // texture has a count of 1 and is released when the CXraRef goes away.
    CXraRef<CXraTexture> makeTexture(EXraTextureFormat format, int32_t width = 8,
                                     int32_t height = 4)
    {
        return CXraRef<CXraTexture>::Adopt(
            worker.context()->CreateTexture(format, {width, height}, 1, 0));
    }

    EkGlWorker worker;
};

TEST_F(EkTextureFramesTest, TexturesWrapAsFramesOfTheirSize)
{
    worker.run([this] {
        // The loop relies on the format enumerators being consecutive, with the depth format D16
        // as the last one visited.
        for (int32_t format = XraFormatRGBA8; format <= XraFormatD16; ++format) {
            auto texture = makeTexture(EXraTextureFormat(format));
            ASSERT_TRUE(texture->IsValid()) << format;
            IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(&format);
            EkWrapTextureAsVideoFrame(texture.Get(), {3, 2}, &frame);
            if (format == XraFormatD16) {
                EXPECT_EQ(frame, nullptr) << "a depth texture is no frame";
                continue;
            }
            ASSERT_NE(frame, nullptr) << format;
            SCOPED_TRACE(format);
            // The expected frame format depends on the order of the enumerators: those up to
            // XraFormatLA8 report as RGBA8 and the later colour formats as RGBA16F. A format
            // inserted into the enumeration has to respect that split.
            EkExpectGpuFrame(frame, {format <= XraFormatLA8 ? EK_PIXFMT_TEXTURE_RGBA8
                                                            : EK_PIXFMT_TEXTURE_RGBA16F,
                                     {8, 4, 0, 0},
                                     {3, 2},
                                     {1, 1},
                                     0});
            EXPECT_EQ(frame->GetTexture(), texture.Get());
            // The frame holds one reference beside the one in texture, and its release must give
            // back exactly that one.
            EXPECT_EQ(texture->refCount(), 2);
            frame->Release();
            EXPECT_EQ(texture->refCount(), 1);
        }
    });
}

TEST_F(EkTextureFramesTest, NullAndInvalidTexturesGiveNoFrame)
{
    IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(this);
    EkWrapTextureAsVideoFrame(nullptr, {1, 1}, &frame);
    EXPECT_EQ(frame, nullptr);
    EkWrapTextureAsVideoFrame(nullptr, {1, 1}, nullptr);
    worker.run([&] {
        // Larger than any texture the device makes: the texture stays invalid.
        EkLogCapture log;
        // 1 << 20 is a width of 1,048,576 pixels. Creation still returns an object, so the wrapper
        // has to ask IsValid as well as test for null.
        auto huge = makeTexture(XraFormatRGBA8, 1 << 20, 1);
        ASSERT_FALSE(huge->IsValid());
        // The earlier call already set frame to null, so it gets a non-null value again to make
        // the next check meaningful.
        frame = reinterpret_cast<IEkVideoFrame*>(this);
        EkWrapTextureAsVideoFrame(huge.Get(), {1, 1}, &frame);
        EXPECT_EQ(frame, nullptr);
    });
}

TEST(EkBlendStatePresetsTest, ModesGiveTheirFactorsAndOperations)
{
    struct SCase {
        int32_t mode;
        SXraBlendState expected;
    };
    const int32_t one = XraBlendOne, inverseAlpha = XraBlendOneMinusSrcAlpha, add = XraBlendAdd;
    // Modes 1 to 6 differ in the colour part alone; alpha stays at one, one minus source alpha,
    // add. Modes outside that range get the factors of mode 1 with blending switched off. As an
    // example, mode 4 computes s + d * (1 - s), so 0.5 over 0.5 gives 0.75.
    const SCase cases[] = {
        {1, {1, one, inverseAlpha, add, one, inverseAlpha, add}},
        {2, {1, XraBlendDstColor, inverseAlpha, add, one, inverseAlpha, add}},
        {3, {1, one, one, XraBlendReverseSubtract, one, inverseAlpha, add}},
        {4, {1, one, XraBlendOneMinusSrcColor, add, one, inverseAlpha, add}},
        {5, {1, one, one, add, one, inverseAlpha, add}},
        {6, {1, XraBlendOneMinusDstColor, XraBlendOneMinusSrcColor, add, one, inverseAlpha, add}},
        {0, {0, one, inverseAlpha, add, one, inverseAlpha, add}},
        {7, {0, one, inverseAlpha, add, one, inverseAlpha, add}},
        {-1, {0, one, inverseAlpha, add, one, inverseAlpha, add}},
    };
    for (const SCase& c : cases) {
        const SXraBlendState state = EkMakeBlendState(c.mode);
        EXPECT_EQ(state.enable, c.expected.enable) << c.mode;
        EXPECT_EQ(state.srcColorFactor, c.expected.srcColorFactor) << c.mode;
        EXPECT_EQ(state.dstColorFactor, c.expected.dstColorFactor) << c.mode;
        EXPECT_EQ(state.colorOperation, c.expected.colorOperation) << c.mode;
        EXPECT_EQ(state.srcAlphaFactor, c.expected.srcAlphaFactor) << c.mode;
        EXPECT_EQ(state.dstAlphaFactor, c.expected.dstAlphaFactor) << c.mode;
        EXPECT_EQ(state.alphaOperation, c.expected.alphaOperation) << c.mode;
    }
}

// GPU frames from a pool and host frames, made and released on the worker.
class EkFrameFencesTest : public EkTextureFramesTest {
protected:
    void SetUp() override
    {
        EkTextureFramesTest::SetUp();
        worker.run([this] {
            EkCreateGpuVideoFrameAllocator(64 << 20, false, true, &gpu);
            EkCreateHostVideoFrameAllocator(0, &host);
        });
    }
    void TearDown() override
    {
        // The frames go first, then the pool is shut down and released. All of it runs on the
        // worker, where the frames and allocators were made.
        worker.run([this] {
            for (IEkVideoFrame* frame : frames)
                frame->Release();
            gpu->Shutdown();
            gpu->Release();
            host->Release();
        });
    }
    // The returned pointer is borrowed: the frame's one reference stays in frames until TearDown,
    // so tests must not release it.
    IEkVideoFrame* make(IEkVideoFrameAllocator* allocator, int32_t pixelFormat)
    {
        IEkVideoFrame* frame = nullptr;
        allocator->AllocateVideoFrame(pixelFormat, {8, 8, 0, 0}, {1, 1}, {1, 1}, 0, &frame);
        frames.push_back(frame);
        return frame;
    }
    // Whether a fence sits on the frame's texture: a second attach is refused.
    bool isFenced(IEkVideoFrame* frame)
    {
        // The probe starts with one reference, and a texture that accepts it adds a second. A
        // count still at 1 after the attach therefore means that another fence was already there.
        auto* probe = new XraTestSyncObject(worker.context().get(), true);
        EkLogCapture log;
        frame->GetTexture()->AttachSyncObject(probe);
        const bool refused = probe->refCount() == 1;
        // This removes whatever is attached, the probe or the fence that was found, so asking
        // clears the answer: a second isFenced on the same frame returns false unless a new fence
        // was attached in between.
        frame->GetTexture()->DetachSyncObject();
        probe->release();
        return refused;
    }

    IEkVideoFrameAllocator* gpu = nullptr;
    IEkVideoFrameAllocator* host = nullptr;
    std::vector<IEkVideoFrame*> frames;
};

TEST_F(EkFrameFencesTest, OnlyTheGpuFramesOfAMixedListGetTheFence)
{
    worker.run([this] {
        IEkVideoFrame* hostFrame = make(host, EK_PIXFMT_ARGB);
        IEkVideoFrame* first = make(gpu, EK_PIXFMT_TEXTURE_RGBA8);
        IEkVideoFrame* second = make(gpu, EK_PIXFMT_TEXTURE_RGBA16F);
        IEkVideoFrame* outside = make(gpu, EK_PIXFMT_TEXTURE_RGBA8);
        // The null entry and the host frame have no texture to fence and must be passed over
        // without stopping the rest of the list.
        EkAttachSyncObjectToVideoFrames({hostFrame, nullptr, first, second});
        EXPECT_TRUE(isFenced(first));
        EXPECT_TRUE(isFenced(second));
        EXPECT_FALSE(isFenced(outside));

        // The single and two-frame forms, and a list of host frames only.
        EkAttachSyncObjectToVideoFrame(outside);
        EXPECT_TRUE(isFenced(outside));
        EkAttachSyncObjectToVideoFrames(first, hostFrame);
        // The earlier isFenced(first) took the list's fence away, so this true can come only from
        // the two-frame call just above.
        EXPECT_TRUE(isFenced(first));
        EkAttachSyncObjectToVideoFrames({hostFrame});
        EkAttachSyncObjectToVideoFrames(nullptr, 3);

        // A real fence on llvmpipe passes; the wait drops it.
        EkAttachSyncObjectToVideoFrame(second);
        EkWaitVideoFrameSyncObject(second);
        EXPECT_FALSE(isFenced(second));
        // Waiting on a host frame or on null has nothing to wait for and must simply return.
        EkWaitVideoFrameSyncObject(hostFrame);
        EkWaitVideoFrameSyncObject(nullptr);
    });
}

TEST_F(EkFrameFencesTest, FramesTellTheirGlTextureAndHowItWasFilled)
{
    worker.run([this] {
        // Nothing is drawn into this texture. It is merely never uploaded to, which is enough for
        // the upload query to answer false.
        IEkVideoFrame* rendered = make(gpu, EK_PIXFMT_TEXTURE_RGBA8);
        IEkVideoFrame* uploaded = make(gpu, EK_PIXFMT_TEXTURE_RGBA8);
        IEkVideoFrame* hostFrame = make(host, EK_PIXFMT_ARGB);
        // 8 * 8 pixels of 4 bytes make 256 bytes; the upload is given the matching row length of 8
        // * 4 = 32.
        const std::vector<uint8_t> pixels(8 * 8 * 4, 0x7f);
        ASSERT_TRUE(worker.context()->UploadTexture(uploaded->GetTexture(), pixels.data(), 8 * 4, 0,
                                                    0, 8, 8, 0, 0));

        // The cast is valid because the worker's context is an OpenGL one, so the textures behind
        // its frames are CXraOglTexture objects.
        const auto* texture = static_cast<CXraOglTexture*>(rendered->GetTexture());
        EXPECT_NE(texture->GetGLName(), 0u);
        EXPECT_EQ(EkGetVideoFrameGlTexture(rendered), texture->GetGLName());
        EXPECT_EQ(EkGetTextureGlName(rendered->GetTexture()), texture->GetGLName());
        // 0 is never the name of a generated OpenGL texture, so it can stand for "no texture" for
        // host frames and null alike.
        EXPECT_EQ(EkGetVideoFrameGlTexture(hostFrame), 0u);
        EXPECT_EQ(EkGetVideoFrameGlTexture(nullptr), 0u);
        EXPECT_EQ(EkGetTextureGlName(nullptr), 0u);

        EXPECT_FALSE(EkIsVideoFrameTextureUploaded(rendered));
        EXPECT_TRUE(EkIsVideoFrameTextureUploaded(uploaded));
        EXPECT_TRUE(EkIsVideoFrameTextureUploaded(uploaded->GetTexture()));
        EXPECT_FALSE(EkIsVideoFrameTextureUploaded(hostFrame));
    });
}

} // namespace
