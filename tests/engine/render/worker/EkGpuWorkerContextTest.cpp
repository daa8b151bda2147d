// The per-thread resources of a rendering thread, made and emptied on a
// worker thread of the test's own as the streaming components do.
#include "engine/render/worker/EkGpuWorkerContext.h"

#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/render/frames/EkGlWorker.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A frame of the allocator, kept only long enough to prove it works.
bool allocates(IEkVideoFrameAllocator* allocator, int32_t format)
{
    // Stays null unless the allocation succeeds, so the early return has nothing to release.
    IEkVideoFrame* frame = nullptr;
    // A missing allocator counts as a failure instead of crashing the test. Both sides of the 64
    // by 32 size are even, which suits NV12 with its halved chroma plane.
    if (!allocator ||
        EkFailed(allocator->AllocateVideoFrame(format, {64, 32, 0, 0}, {1, 1}, {1, 1}, 0, &frame)))
        return false;
    frame->Release();
    return true;
}

// Test bodies run through m_thread.run, because a GL context is current for one thread only and
// the checks ask what is current on the thread that called init. An ASSERT inside such a body
// leaves the lambda, not the test function.
class EkGpuWorkerContextTest : public ::testing::Test {
protected:
    // The worker thread has no GL context of its own: the worker makes it.
    EkGlWorker m_thread{nullptr, false};
    // The test owns the device; the parameters only borrow it, so it must outlive each worker made
    // from them.
    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);

    ~EkGpuWorkerContextTest() override { m_device->release(); }

    // Parameters over an engine GL context made on the worker thread; the
    // test owns the context.
    std::unique_ptr<CEkOpenGLContext> engineContext(SXraOglContextInitParams* params)
    {
        // To be called on the worker thread. The parameters get a plain pointer, so the caller
        // must keep the returned object for as long as a worker uses them.
        auto context = std::make_unique<CEkOpenGLContext>(true);
        EXPECT_TRUE(context->create(false, EkOpenGLCoreProfile));
        params->device = m_device;
        params->glContext = context.get();
        return context;
    }

    // Looks at the worker's own members and also at what is current on the calling thread, so it
    // has to run inside m_thread.run to say anything about the worker's contexts.
    void expectEmpty(const CEkGpuWorkerContext& worker)
    {
        EXPECT_FALSE(worker.isInitialized());
        EXPECT_EQ(worker.renderContext(), nullptr);
        EXPECT_EQ(worker.hostAllocator(), nullptr);
        EXPECT_EQ(worker.gpuAllocator(), nullptr);
        EXPECT_EQ(worker.resourceManager(), nullptr);
        EXPECT_EQ(CXraContext::GetCurrentContext(), nullptr);
        EXPECT_EQ(CEkOpenGLContext::currentContext(), nullptr);
    }
};

TEST_F(EkGpuWorkerContextTest, InitWithAnEngineContextMakesEverythingAndReleaseEmptiesIt)
{
    m_thread.run([&] {
        SXraOglContextInitParams params;
        // Declared before the worker and so destroyed after it: the worker never outlives the
        // context it draws with.
        auto glContext = engineContext(&params);
        CEkGpuWorkerContext worker;
        ASSERT_TRUE(worker.init(&params, 16u << 20, false));
        EXPECT_TRUE(worker.isInitialized());
        ASSERT_NE(worker.renderContext(), nullptr);
        EXPECT_EQ(CXraContext::GetCurrentContext(), worker.renderContext());
        EXPECT_EQ(CEkOpenGLContext::currentContext(), glContext.get());
        EXPECT_TRUE(allocates(worker.hostAllocator(), EK_PIXFMT_RGBA));
        EXPECT_TRUE(allocates(worker.gpuAllocator(), EK_PIXFMT_TEXTURE_RGBA8));
        // The resource manager must hand out the very allocator that the worker holds. It comes
        // with a reference of its own, which is released below.
        IEkVideoFrameAllocator* managed = nullptr;
        EXPECT_EQ(worker.resourceManager()->GetGpuVideoFrameAllocator(&managed), EkOk);
        EXPECT_EQ(managed, worker.gpuAllocator());
        if (managed)
            managed->Release();
        worker.trimCaches();

        worker.release();
        expectEmpty(worker);
        // The engine context belongs to its maker and still works.
        EXPECT_TRUE(glContext->isValid());
        // After the release nothing is current, so the context has to be made current again to
        // show that it is usable. doneCurrent then leaves the thread with none before the context
        // is destroyed.
        EXPECT_TRUE(glContext->makeCurrent());
        glContext->doneCurrent();
    });
}

TEST_F(EkGpuWorkerContextTest, LimitZeroIsAHostOnlyWorkerWithoutOpenGL)
{
    m_thread.run([&] {
        CEkGpuWorkerContext worker;
        // Null parameters are accepted only because the limit is zero; with a nonzero limit they
        // make init fail, as the last test shows.
        ASSERT_TRUE(worker.init(nullptr, 0, false));
        EXPECT_TRUE(worker.isInitialized());
        EXPECT_EQ(worker.renderContext(), nullptr);
        EXPECT_EQ(worker.gpuAllocator(), nullptr);
        EXPECT_EQ(CXraContext::GetCurrentContext(), nullptr);
        EXPECT_EQ(CEkOpenGLContext::currentContext(), nullptr);
        EXPECT_TRUE(allocates(worker.hostAllocator(), EK_PIXFMT_NV12));
        // Starts as some other pointer, so finding null afterwards proves the call wrote it. The
        // call returns EkOk even without a GPU allocator, so the result code alone doesn't tell
        // whether there is one.
        IEkVideoFrameAllocator* gpu = worker.hostAllocator();
        EXPECT_EQ(worker.resourceManager()->GetGpuVideoFrameAllocator(&gpu), EkOk);
        EXPECT_EQ(gpu, nullptr);
        worker.trimCaches();
        worker.release();
        expectEmpty(worker);
    });
}

TEST_F(EkGpuWorkerContextTest, SecondInitDeletesTheFirstRenderContext)
{
    m_thread.run([&] {
        SXraOglContextInitParams params;
        auto glContext = engineContext(&params);
        CEkGpuWorkerContext worker;
        ASSERT_TRUE(worker.init(&params, 16u << 20, false));
        // This texture is the witness for the first context. Comparing context pointers wouldn't
        // do, since the second context could be given the address of the first.
        auto texture = CXraRef<CXraTexture>::Adopt(
            worker.renderContext()->CreateTexture(XraFormatRGBA8, {8, 8}, 1, 0));
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->GetContext(), worker.renderContext());

        // No release comes between the two calls, so init itself has to take down what the first
        // one made.
        ASSERT_TRUE(worker.init(&params, 16u << 20, true));
        // A deleted context lets go of the resources registered with it.
        EXPECT_EQ(texture->GetContext(), nullptr);
        EXPECT_EQ(CXraContext::GetCurrentContext(), worker.renderContext());
        EXPECT_TRUE(allocates(worker.gpuAllocator(), EK_PIXFMT_TEXTURE_RGBA16F));
        texture.Reset();
        worker.release();
    });
}

TEST_F(EkGpuWorkerContextTest, WithoutAnEngineContextTheWorkerMakesOneIntoTheParameters)
{
    m_thread.run([&] {
        SXraOglContextInitParams params;
        // Only the device is filled in; the engine context is left for init to make.
        params.device = m_device;
        CEkGpuWorkerContext worker;
        ASSERT_TRUE(worker.init(&params, 16u << 20, false));
        ASSERT_NE(params.glContext, nullptr);
        // Release doesn't delete a context made this way, so the test takes ownership. `made` is
        // declared after the worker and destroyed before it, which is why the worker is released
        // by hand while the context still exists.
        std::unique_ptr<CEkOpenGLContext> made(params.glContext);
        EXPECT_EQ(CEkOpenGLContext::currentContext(), made.get());
        worker.release();
        EXPECT_TRUE(made->isValid());
    });
}

// Each failure logs what it says (or nothing) and leaves nothing made;
// release after it, and trimCaches before any init, do nothing.
TEST_F(EkGpuWorkerContextTest, FailedInitLeavesNothingMade)
{
    m_thread.run([&] {
        // Constructed but never created, so the pointer is good and the context behind it isn't
        // valid.
        CEkOpenGLContext notCreated(true);
        SXraOglContextInitParams invalid;
        invalid.device = m_device;
        invalid.glContext = &notCreated;
        SXraOglContextInitParams noDevice;
        auto glContext = engineContext(&noDevice);
        // Cleared after engineContext has set it. The GL context is valid here, so init gets as
        // far as making the render context and fails there.
        noDevice.device = nullptr;
        struct SCase {
            const char* what;
            SXraOglContextInitParams* params;
            const char* message;
        } cases[] = {
            {"no parameters", nullptr, nullptr},
            {"an invalid engine context", &invalid, nullptr},
            {"no device for the render context", &noDevice,
             "Failed to create OpenGL XRAA context!"},
        };
        // Each case has its own log and its own worker, so nothing carries over. A null message
        // means that the log has to stay empty.
        for (const SCase& c : cases) {
            EkLogCapture log;
            CEkGpuWorkerContext worker;
            worker.trimCaches();
            EXPECT_FALSE(worker.init(c.params, 16u << 20, false)) << c.what;
            expectEmpty(worker);
            if (c.message)
                EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << log.text();
            else
                EXPECT_EQ(log.text(), "") << c.what;
            // Releasing after a failed init must be harmless, since an owner may do so without
            // knowing how init ended.
            worker.release();
            worker.trimCaches();
            expectEmpty(worker);
        }
        // The failed init was given this context and must not have destroyed it.
        EXPECT_TRUE(glContext->isValid());
    });
}

} // namespace
