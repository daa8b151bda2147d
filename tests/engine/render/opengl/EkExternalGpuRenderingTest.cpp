// Foreign OpenGL code rendering on the engine's context between
// EkBeginExternalGpuRendering and EkEndExternalGpuRendering, on llvmpipe with
// the commands it issues recorded; and the GL error drain on a scripted
// driver, whose error queue the test fills.
#include "engine/render/opengl/EkExternalGpuRendering.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/frames/EkVideoFrameGlInterop.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/EkFlushGlErrors.h"
#include "engine/render/opengl/EkOglTexVideoFrameWrapper.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/render/frames/EkGpuFrameExpectations.h"
#include "tests/engine/render/opengl/EkScriptedGLDriver.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Gives each test a current GL context, an allocator and three texture frames, two for input and
// one for output. The frames go back before the allocator shuts down, and the context, being a
// member, outlives TearDown.
class EkExternalGpuRenderingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context);
        EkCreateGpuVideoFrameAllocator(64 << 20, false, true, &allocator);
        // The centre 3,3 is deliberately not zero: the wrappers of a phase are expected at 0,0,
        // which would go unnoticed had the frames started there.
        for (IEkVideoFrame** frame : {&input0, &input1, &output})
            ASSERT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 3, 3}, {2, 1},
                                                    {1, 2}, 1, frame),
                      EkOk);
    }
    void TearDown() override
    {
        for (IEkVideoFrame* frame : {input0, input1, output})
            if (frame)
                frame->Release();
        allocator->Shutdown();
        allocator->Release();
    }

    // The recorder is installed with the context, which lets a test count the GL commands issued
    // through the functions it looks up here.
    XraOglTestContext context{EkOpenGLCoreProfile, &XraOglRecordCalls};
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoFrame* input0 = nullptr;
    IEkVideoFrame* input1 = nullptr;
    IEkVideoFrame* output = nullptr;
};

TEST_F(EkExternalGpuRenderingTest, APhaseWrapsTheFramesAndLetsForeignCodeRender)
{
    // Only input1 receives an upload, and later only its wrapper carries the upside-down
    // attribute. The picture is 16 * 8 * 4 = 512 bytes with a pitch of 64.
    const std::vector<uint8_t> pixels(16 * 8 * 4, 0x40);
    ASSERT_TRUE(
        context->UploadTexture(input1->GetTexture(), pixels.data(), 16 * 4, 0, 0, 16, 8, 0, 0));
    auto* sampled = static_cast<CXraOglTexture*>(input0->GetTexture());
    auto bindTexture = context.gl<PFNGLBINDTEXTUREPROC>("glBindTexture");
    // GL texture parameters apply to the bound texture, so the bind has to come before SetFilters.
    // The engine then remembers GL_LINEAR, which the foreign code will change behind its back.
    bindTexture(GL_TEXTURE_2D, sampled->GetGLName());
    sampled->SetFilters(GL_LINEAR, GL_LINEAR);
    ASSERT_EQ(sampled->GetMinFilter(), GLenum(GL_LINEAR));

    IEkVideoFrame* inputs[] = {input0, input1};
    bool success = false;
    CEkExternalRenderingHelper* handle =
        EkBeginExternalGpuRendering(inputs, 2, &output, 1, &success);
    ASSERT_TRUE(success);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(context->GetState(), EXraContextState::ExternalRendering);

    const std::vector<IEkVideoFrame*>& wrappedInputs = EkGetExternalInputFrames(handle);
    const std::vector<IEkVideoFrame*>& wrappedOutputs = EkGetExternalOutputFrames(handle);
    ASSERT_EQ(wrappedInputs.size(), 2u);
    ASSERT_EQ(wrappedOutputs.size(), 1u);
    const IEkVideoFrame* sources[] = {input0, input1, output};
    const IEkVideoFrame* wrappers[] = {wrappedInputs[0], wrappedInputs[1], wrappedOutputs[0]};
    for (int i = 0; i < 3; ++i) {
        auto* wrapper = const_cast<IEkVideoFrame*>(wrappers[i]);
        auto* source = const_cast<IEkVideoFrame*>(sources[i]);
        SCOPED_TRACE(i);
        // A wrapper keeps the format, size, aspect and proxy of its source, but its centre moves
        // from 3,3 to 0,0.
        EkExpectGpuFrame(wrapper, {EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, {2, 1}, {1, 2}, 0});
        // The foreign renderer reads the texture slot as the GL name.
        const uint32_t name = EkGetVideoFrameGlTexture(source);
        EXPECT_NE(name, 0u);
        // The pointer's bits are the GL name itself, not the address of a texture object, so a
        // wrapper's texture must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wrapper->GetTexture()), name);
        EXPECT_EQ(static_cast<CEkOglTexVideoFrameWrapper*>(wrapper)->GetGlTextureName(), name);
        // For the other two frames the attribute is absent, not false.
        const CEkVariant upsideDown = wrapper->GetAttribute("ogl-tex-upside-down");
        EXPECT_EQ(upsideDown.isValid(), i == 1) << i;
    }
    EXPECT_TRUE(wrappedInputs[1]->GetAttribute("ogl-tex-upside-down").toBool());

    // Phases do not nest; the first goes on.
    bool nested = true;
    // The refused call still returns the handle of the open phase, so a non-null handle doesn't
    // mean that this begin succeeded; only the flag tells. It starts out true to show that the
    // call clears it.
    EXPECT_EQ(EkBeginExternalGpuRendering(inputs, 2, nullptr, 0, &nested), handle);
    EXPECT_FALSE(nested);
    EXPECT_EQ(EkGetExternalInputFrames(handle).size(), 2u);
    {
        EkLogCapture log;
        // The engine's own command encoding is refused for as long as the phase is open.
        EXPECT_EQ(context->BeginCommandEncoding(0), nullptr);
    }

    // Raw GL, as the foreign renderer would issue it.
    XraOglCallLog::Take();
    bindTexture(GL_TEXTURE_2D, sampled->GetGLName());
    // Bypasses the texture object: GL now has GL_NEAREST while the engine's remembered value is
    // still GL_LINEAR.
    context.gl<PFNGLTEXPARAMETERIPROC>("glTexParameteri")(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                                          GL_NEAREST);
    GLuint framebuffer = 0;
    context.gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
    context.gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    // Attaching the output's texture makes the clear below paint that frame green, which the
    // download at the end checks.
    context.gl<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D")(
        GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, EkGetVideoFrameGlTexture(output), 0);
    context.gl<PFNGLCLEARCOLORPROC>("glClearColor")(0, 1, 0, 1);
    context.gl<PFNGLCLEARPROC>("glClear")(GL_COLOR_BUFFER_BIT);
    context.gl<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer);
    const std::vector<std::string> calls = XraOglCallLog::Take();
    // The record was emptied just before the foreign calls, so the earlier SetFilters doesn't
    // count.
    EXPECT_EQ(XraOglCallLog::Count(calls, "glTexParameteri"), 1);
    // The trailing space keeps glClearColor out of the count.
    EXPECT_EQ(XraOglCallLog::Count(calls, "glClear "), 1);

    // Starts before the end call, so that GL errors drained and logged while the phase closes
    // would be caught.
    EkLogCapture errors;
    EkEndExternalGpuRendering(handle);
    EXPECT_FALSE(errors.contains("Flushed GL error")) << errors.text();
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
    // Zero is neither GL_LINEAR nor GL_NEAREST: the remembered filter is dropped, not read back
    // from GL.
    EXPECT_EQ(sampled->GetMinFilter(), GLenum(0)) << "the foreign change must be forgotten";
    // The handle can still be queried after the end, but its lists no longer hold the wrappers.
    EXPECT_TRUE(EkGetExternalInputFrames(handle).empty());
    EXPECT_TRUE(EkGetExternalOutputFrames(handle).empty());
    ASSERT_NE(context->BeginCommandEncoding(0), nullptr);
    context->EndCommandEncoding();
    std::vector<uint8_t> drawn(16 * 8 * 4);
    ASSERT_TRUE(
        context->DownloadTexture(output->GetTexture(), drawn.data(), 16 * 4, 0, 0, 16, 8, 0, 0));
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[1], 255);
    // Byte 512 - 3 = 509 is the green of the last pixel, so the clear reached both ends of the
    // picture.
    EXPECT_EQ(drawn[drawn.size() - 3], 255);
    // A second end changes nothing.
    EkEndExternalGpuRendering(handle);
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
}

TEST_F(EkExternalGpuRenderingTest, ThePhaseKeepsItsFramesAlive)
{
    bool success = false;
    CEkExternalRenderingHelper* handle =
        EkBeginExternalGpuRendering(&input0, 1, nullptr, 0, &success);
    ASSERT_TRUE(success);
    // This wrapper belongs to the phase and must not be used after EkEndExternalGpuRendering.
    IEkVideoFrame* kept = EkGetExternalInputFrames(handle)[0];
    input0->Release();
    // Stops TearDown from releasing the reference that was just given up.
    input0 = nullptr;
    EXPECT_EQ(kept->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA8);
    EkEndExternalGpuRendering(handle);
    // The frame died with the phase and its texture went home.
    EXPECT_EQ(
        static_cast<CEkGpuVideoFrameAllocator*>(allocator)->textureManager()->stats().freeCount, 1);
}

TEST_F(EkExternalGpuRenderingTest, BadBeginsAreRefused)
{
    // Starts as true, so the first refused call has to write false itself.
    bool success = true;
    CEkExternalRenderingHelper* handle =
        EkBeginExternalGpuRendering(nullptr, 1, nullptr, 0, &success);
    // On a thread with a current context even a refused begin returns a handle, though an inactive
    // one.
    EXPECT_NE(handle, nullptr);
    EXPECT_FALSE(success);
    EXPECT_FALSE(handle->isActive());
    // The input is valid here, but two outputs are announced without an array. The whole begin
    // fails and the input list stays empty.
    EkBeginExternalGpuRendering(&input0, 1, nullptr, 2, &success);
    EXPECT_FALSE(success);
    EXPECT_TRUE(EkGetExternalInputFrames(handle).empty());
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);

    // Without a current render context there is no handle at all.
    std::thread([&] {
        // A GL context is current per thread, and this new thread has none. The getters and the
        // end call must then accept the null handle.
        CEkExternalRenderingHelper* none =
            EkBeginExternalGpuRendering(&input0, 1, nullptr, 0, &success);
        EXPECT_EQ(none, nullptr);
        EXPECT_TRUE(EkGetExternalInputFrames(none).empty());
        EXPECT_TRUE(EkGetExternalOutputFrames(none).empty());
        EkEndExternalGpuRendering(none);
    }).join();
    EXPECT_FALSE(success);
}

// The scripted driver with an error queue of the test's choosing.
int g_queuedErrors = 0;

// Acts like GL's own error queue: each call takes one error off, and GL_NO_ERROR comes once it is
// empty. It is called through a looked-up pointer, hence the GL calling convention.
GLenum GL_APIENTRY queuedGetError()
{
    if (g_queuedErrors == 0)
        return GL_NO_ERROR;
    --g_queuedErrors;
    return GL_INVALID_OPERATION;
}

class CErrorQueuePlatform : public CScriptedPlatform {
public:
    using CScriptedPlatform::CScriptedPlatform;
    void* getProcAddress(const char* name) const override
    {
        // Replaces this one entry point by name; the other lookups go on to the scripted driver.
        if (std::strcmp(name, "glGetError") == 0)
            return reinterpret_cast<void*>(&queuedGetError);
        return CScriptedPlatform::getProcAddress(name);
    }
};

class CErrorQueueContext : public CEkOpenGLContext {
public:
    CErrorQueueContext() : CEkOpenGLContext(true) {}

protected:
    // Puts the platform with the error queue under an otherwise ordinary engine context.
    CEkPlatformOpenGLContext* createPlatformContext(bool, int32_t) override
    {
        return new CErrorQueuePlatform(this);
    }
};

TEST(EkFlushGlErrorsTest, DrainsUpToTenQueuedErrors)
{
    SDriverScript script;
    // The script is a local, so the global pointer is set before the context is created and
    // cleared only after it is destroyed.
    g_script = &script;
    CErrorQueueContext glContext;
    ASSERT_TRUE(glContext.create(false, 0));
    ASSERT_TRUE(glContext.makeCurrent());
    struct SCase {
        int queued;
        int logged;
        int left;
        bool tooMany;
    };
    // Ten is the limit of one drain: of 12 queued errors 10 are logged, 2 stay in the queue and
    // the extra message appears. With 3 the queue runs dry first and there is no such message.
    for (const SCase& c : {SCase{0, 0, 0, false}, SCase{3, 3, 0, false}, SCase{12, 10, 2, true}}) {
        g_queuedErrors = c.queued;
        // A new capture for each case keeps the lines of the previous one out of the count.
        EkLogCapture log;
        EkFlushGlErrors();
        int logged = 0;
        // 0x502 is GL_INVALID_OPERATION, the code queuedGetError returns; each matching line adds
        // one.
        for (const std::string& line : log.messages())
            logged += line.find("Flushed GL error 0x502") != std::string::npos;
        EXPECT_EQ(logged, c.logged) << c.queued;
        EXPECT_EQ(g_queuedErrors, c.left) << c.queued;
        EXPECT_EQ(log.contains("Two many GL errors!"), c.tooMany) << c.queued;
    }
    glContext.doneCurrent();
    glContext.destroy();
    g_script = nullptr;
    g_queuedErrors = 0;
    // Without a current context there is nothing to drain.
    EkLogCapture log;
    EkFlushGlErrors();
    EXPECT_TRUE(log.messages().empty());
}

} // namespace
