// "custom gpu" with a renderer of the test's own that draws with raw GL on
// the engine's context through the effect's texture services.
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/render/opengl/XraOglGL.h"
#include "tests/engine/effects/framework/plugins/EkPluginGpuFixture.h"
#include "tests/support/EkLogCapture.h"

#include <EGL/egl.h>

#include <cstring>

namespace {

// The caller has to pair the name with its matching function type, since the cast checks neither.
// A mismatch compiles and only shows when the pointer is called.
template <typename Function>
Function gl(const char* name)
{
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// Uploads a host frame into a texture of its own and copies it to the
// output, reclaiming the texture afterwards.
class CopyRenderer : public CEkLightUnknown, public IEkCustomGpuVideoEffectRenderer {
public:
    EK_DECLARE_IUNKNOWN

    explicit CopyRenderer(IEkVideoFrame* source) : m_source(source) {}

    void Preload() override { ++preloads; }
    void RenderEffect(IEkVideoFrame** inputs, int inputCount, IUnknown*, IEkVideoFrame* output,
                      IEkEffectSettings*, IEkCustomGpuVideoEffectCallback* callback) override
    {
        // Kept after the render so the test can call ReclaimTexture again. It is a bare pointer,
        // usable only while the effect lives.
        this->callback = callback;
        this->inputCount = inputCount;
        (void)inputs;
        SEkImagePosition rect;
        m_source->GetImagePosition(&rect);
        const uint32_t texture = callback->AllocateRGBATexture(rect.width, rect.height);
        allocated = texture != 0;
        uploaded = callback->UploadFrameToTexture(m_source, texture);
        // The output is a GPU frame, so this call is expected to return false and the flag stores
        // the negation. The texture still has to hold the source pixels afterwards, because the
        // blit below copies them into the output that the test compares.
        gpuUploadRefused = !callback->UploadFrameToTexture(output, texture);
        // The first framebuffer wraps the uploaded texture for reading, the second wraps the
        // output for drawing.
        GLuint framebuffers[2] = {0, 0};
        gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(2, framebuffers);
        auto bind = gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        auto attach = gl<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
        bind(GL_READ_FRAMEBUFFER, framebuffers[0]);
        attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        bind(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        // The handle carries the GL texture name in the pointer value itself, so it is converted
        // to a number and never dereferenced.
        attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
               GLuint(reinterpret_cast<uintptr_t>(output->GetTexture())), 0);
        // Source and destination rectangles are the same size, so nearest filtering copies pixel
        // for pixel without scaling. The size comes from the host frame, and the test therefore
        // gives the output the same 5 x 3.
        gl<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer")(0, 0, rect.width, rect.height, 0, 0,
                                                          rect.width, rect.height,
                                                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Binding 0 to GL_FRAMEBUFFER resets both the read and the draw binding, so the engine's
        // context is not left on this renderer's framebuffers. Deleting them leaves the attached
        // textures alive, which is why the texture is reclaimed separately.
        bind(GL_FRAMEBUFFER, 0);
        gl<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(2, framebuffers);
        callback->ReclaimTexture(texture);
        reclaimedTexture = texture;
    }
    void OnEffectDetached() override {}

    // Results recorded during the render, for the test to check once it has returned.
    IEkCustomGpuVideoEffectCallback* callback = nullptr;
    int inputCount = 0;
    int preloads = 0;
    bool allocated = false;
    bool uploaded = false;
    bool gpuUploadRefused = false;
    uint32_t reclaimedTexture = 0;

private:
    // Not owned: no reference is taken, so the frame must outlive every render.
    IEkVideoFrame* m_source;
};

class EkCustomGpuEffectTest : public EkPluginGpuFixture {
protected:
    // Creates a context and installs the renderer through the custom interface, where null stands
    // for no renderer. The queried interface is released at once, while the context itself goes
    // through keep().
    IEkEffectContext* contextWith(IEkVideoEffect* effect, IEkCustomGpuVideoEffectRenderer* renderer)
    {
        IEkEffectContext* context = nullptr;
        effect->CreateContext(false, &context);
        IEkCustomGpuVideoEffectContext* custom = nullptr;
        context->QueryInterface(EkIID_IEkCustomGpuVideoEffectContext,
                                reinterpret_cast<void**>(&custom));
        custom->SetRenderer(renderer);
        custom->Release();
        return keep(context);
    }
};

} // namespace

TEST_F(EkCustomGpuEffectTest, ARendererDrawsAPaddedHostFrame)
{
    IEkVideoFrame* source = nullptr;
    ASSERT_EQ(m_host->AllocateVideoFrame(EK_PIXFMT_RGBA, {5, 3, 0, 0}, {1, 1}, {1, 1}, 0, &source),
              EkOk);
    keep(source);
    SEkImagePlanes planes;
    source->GetHostPlanes(&planes);
    // Five RGBA pixels take 20 bytes. Without padding, an upload that ignored the line size would
    // pass unnoticed.
    ASSERT_GT(planes.lineSizes[0], 5 * 4) << "the frame's rows must be padded";
    EkBytes expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x) {
            // Every fourth byte is alpha, 255; the others encode their place, so row 2, byte 18
            // holds 38. The frame is written at its padded line size, while `expected` is packed
            // to 3 * 20 = 60 bytes.
            const uint8_t value = uint8_t(x % 4 == 3 ? 255 : 10 * y + x);
            planes.planes[0][y * planes.lineSizes[0] + x] = value;
            expected.push_back(value);
        }

    IEkVideoEffect* fx = effect("custom gpu");
    auto* renderer = new CopyRenderer(source);
    IEkEffectContext* context = contextWith(fx, renderer);
    fx->PreloadResources(context, settings(fx, 0, 1000), nullptr, false);
    EXPECT_EQ(renderer->preloads, 1);
    EkLogCapture log;
    // The input is all zeros, so the expected pixels can only have come from the host frame.
    IEkVideoFrame* out =
        render(fx, {gpuFrame(5, 3, EkBytes(60, 0))}, settings(fx, 0, 1000), context);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(renderer->inputCount, 1);
    EXPECT_TRUE(renderer->allocated);
    EXPECT_TRUE(renderer->uploaded);
    EXPECT_TRUE(renderer->gpuUploadRefused) << "a GPU frame has no host pixels to upload";
    EXPECT_EQ(download(out), expected);
    EXPECT_EQ(dynamic_cast<CEkCustomGpuEffect*>(fx)->allocatedTextureCount(), 0u);
    EXPECT_FALSE(log.contains("Failed to render effect!"));

    // Reclaiming a name twice, or one never allocated, changes nothing.
    renderer->callback->ReclaimTexture(renderer->reclaimedTexture);
    EXPECT_TRUE(
        log.contains("Try to reclaim texture (id=" + std::to_string(renderer->reclaimedTexture) +
                     ") which is not allocated by us!"));
    // Released last because the checks above still read the renderer's fields.
    renderer->Release();
}

TEST_F(EkCustomGpuEffectTest, TexturesLeftAllocatedAreReportedWhenTheEffectGoes)
{
    // Created directly so that the test itself decides when the effect goes, with the log capture
    // already in place.
    IEkVideoEffect* fx = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("custom gpu", m_manager, true, &fx), EkOk);
    auto* custom = dynamic_cast<CEkCustomGpuEffect*>(fx);
    const uint32_t texture = custom->AllocateRGBATexture(8, 8);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(custom->allocatedTextureCount(), 1u);
    EkLogCapture log;
    fx->Release();
    EXPECT_TRUE(log.contains("Custom Effect: Found un-released textures!"));
    const GLuint name = texture;
    // With the effect gone, its ReclaimTexture can no longer be called, so the name is deleted
    // through GL.
    gl<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &name);
}

TEST_F(EkCustomGpuEffectTest, AnUploadThatCannotBeConvertedFails)
{
    // Without a host frame allocator nothing can convert a YUV frame to RGBA.
    IEkVideoEffectResourceManager* gpuOnly = nullptr;
    ASSERT_EQ(CreateVideoEffectResourceManager(nullptr, m_gpu, true, &gpuOnly), EkOk);
    IEkVideoEffect* fx = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("custom gpu", gpuOnly, true, &fx), EkOk);
    auto* custom = dynamic_cast<CEkCustomGpuEffect*>(fx);
    IEkVideoFrame* yuv = nullptr;
    ASSERT_EQ(m_host->AllocateVideoFrame(EK_PIXFMT_YUV420P, {8, 8, 0, 0}, {1, 1}, {1, 1}, 0, &yuv),
              EkOk);
    keep(yuv);
    const uint32_t texture = custom->AllocateRGBATexture(8, 8);
    EkLogCapture log;
    // The texture is a real one, which leaves the frame's format as the reason for this refusal.
    // The next two calls cover a null frame and texture name 0.
    EXPECT_FALSE(custom->UploadFrameToTexture(yuv, texture));
    EXPECT_FALSE(custom->UploadFrameToTexture(nullptr, texture));
    EXPECT_FALSE(custom->UploadFrameToTexture(yuv, 0));
    // Teardown runs from the inside out: the texture goes back before its effect is released, and
    // the effect before its manager is shut down.
    custom->ReclaimTexture(texture);
    fx->Release();
    gpuOnly->Shutdown();
    gpuOnly->Release();
}

TEST_F(EkCustomGpuEffectTest, WithoutARendererTheRenderFails)
{
    IEkVideoEffect* fx = effect("custom gpu");
    IEkEffectContext* context = contextWith(fx, nullptr);
    IEkVideoFrame* input = gpuFrame(4, 4, EkBytes(64, 50));
    IEkVideoFrame* output = gpuFrame(4, 4, EkBytes(64, 0));
    // A direct call shows the result code itself. The render() helper further down shows the same
    // failure as a log message.
    EXPECT_EQ(fx->Render(&input, 1, output, settings(fx, 0, 1000), context, 0),
              EkResult(0x86666fffu));
    EkLogCapture log;
    IEkVideoFrame* out = render(fx, {input}, settings(fx, 0, 1000), context);
    EXPECT_TRUE(log.contains("Failed to render effect!"));
    // The input bytes are 50, so 64 zeros mean that a failed render does not pass its input
    // through.
    EXPECT_EQ(download(out), EkBytes(64, 0));
}
