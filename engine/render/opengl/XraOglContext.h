#pragma once

#include "engine/render/api/XraContext.h"
#include "engine/render/opengl/XraOglFunctions.h"
#include "engine/render/opengl/XraOglProgramCache.h"
#include "engine/render/opengl/XraOglStateCache.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CEkOpenGLContext;
class CEkOpenGLFunctions;
class CXraOglBuffer;
class CXraOglCommandBuffer;
class CXraResource;

// Bits of capability word A that several parts of the back end test: an
// OpenGL ES context, a core profile context, and compute shaders.
constexpr int kXraOglCapsOpenGLES = 4;
constexpr int kXraOglCapsCoreProfile = 21;
constexpr int kXraOglCapsCompute = 30;

// What the OpenGL render context is created over: an engine GL context (null
// to create one) and whether the caller keeps owning it. Without
// keepOwnership the render context owns the GL context from the Create call
// on, whether creation succeeds or not.
struct SXraOglContextInitParams : CXraContext::InitParams {
    CEkOpenGLContext* glContext = nullptr;
    bool keepOwnership = false;
};

// The render context of the OpenGL device. It probes the GL version, profile
// and extensions of its engine GL context into two capability words and a
// set of limits, answers the render API's capability queries from them and
// binds its own framebuffer whenever it is made current.
class CXraOglContext : public CXraContext {
public:
    CXraOglContext(CXraDevice* device, int32_t options);
    ~CXraOglContext() override;

    // False leaves nothing current; the caller discards the context.
    bool Initialize(SXraOglContextInitParams* params);

    CXraTexture* CreateTexture(EXraTextureFormat format, const SXraSize& size, int32_t sampleCount,
                               uint32_t usage) override;
    CXraTexture* CreateTextureFromNative(const SXraNativeTextureDesc& native,
                                         EXraTextureFormat format, const SXraSize& size,
                                         int32_t sampleCount, uint32_t usage) override;
    CXraRenderBuffer* CreateRenderBuffer(const SXraRenderBufferDesc& desc) override;
    CXraBuffer* CreateBuffer(int32_t usage, int32_t updateKind, int32_t size) override;
    CXraGraphicsPipelineState*
    CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc& desc) override;
    CXraComputePipelineState*
    CreateComputePipelineState(const SXraComputePipelineDesc& desc) override;
    CXraShaderResourceBindings*
    CreateShaderResourceBindings(const std::vector<SXraShaderResourceBinding>& bindings) override;
    CXraShaderResourceBindings*
    CreateShaderResourceBindings(const SXraShaderResourceBinding* first,
                                 const SXraShaderResourceBinding* last) override;
    CXraSyncObject* CreateSyncObject() override;

    bool IsFeatureSupported(int32_t feature) const override;
    int32_t GetLimit(int32_t limit) const override;
    bool GetConventionFlag(int32_t flag) const override;
    bool GetPixelFormatCaps(int32_t format) const override;
    bool GetDepthFormatCaps(int32_t format) const override;
    const CEkMatrix4x4& GetClipSpaceCorrectionMatrix() const override;
    const float* GetScreenQuadCorner(int32_t corner) const override;
    CXraSampler* CreateSampler(const SXraSamplerDesc& desc) override;

    // For tests of fallbacks only: a masked feature (0 to 63) reads as
    // unsupported whatever the device has, until it is unmasked.
    void SetFeatureMaskedForTesting(int32_t feature, bool masked);

    uint32_t GetCapabilityWordA() const { return m_capsA; }
    uint32_t GetCapabilityWordB() const { return m_capsB; }
    bool HasCapabilityA(int bit) const { return hasA(bit); }
    bool HasCapabilityB(int bit) const { return hasB(bit); }
    uint32_t GetMultisampleFlags() const { return m_multisampleFlags; }
    CEkOpenGLContext* GetGLContext() const { return m_glContext; }
    // Whether GL_RENDERER names a rasteriser running on the CPU (Mesa's
    // llvmpipe or softpipe), where a fragment program costs CPU time per pixel.
    bool IsSoftwareRasterizer() const { return m_softwareRasterizer; }
    // For tests of the paths of hardware GL only: the context reads as the
    // given kind of rasteriser.
    void SetSoftwareRasterizerForTesting(bool software) { m_softwareRasterizer = software; }
    int32_t GetMajorVersion() const { return m_majorVersion; }
    int32_t GetMinorVersion() const { return m_minorVersion; }
    // The programs and shader objects pipelines are built from.
    CXraOglProgramCache& GetProgramCache() { return m_programCache; }

    // The entry points every GL call of the back end goes through, and the
    // cache every state change goes through.
    const SXraOglFunctions& GetGL() const { return m_gl; }
    CXraOglStateCache& GetStateCache() { return m_stateCache; }
    // Reads and logs pending GL errors before a call whose error is checked.
    void FlushGLErrors() const;
    // Flushes pending errors, then runs `call`; the GL error it raised, or
    // GL_NO_ERROR.
    template <typename Call>
    GLenum CheckedGLCall(const Call& call) const
    {
        FlushGLErrors();
        call();
        return m_gl.GetError();
    }
    // Colour attachments the back end tracks and detaches: at most 4.
    int32_t GetTrackedColorAttachments() const;
    // The optional multisample entry points; null when the context lacks them.
    void* GetTexImage2DMultisample() const { return m_texImage2DMultisample; }
    void* GetRenderbufferStorageMultisample() const { return m_renderbufferStorageMultisample; }
    void* GetRenderbufferStorageMultisampleExt() const
    {
        return m_renderbufferStorageMultisampleExt;
    }

    // Resources that shaders wrote without a barrier since. A registered
    // resource gets `bits` as a memory barrier before its next use and
    // leaves the registry; a released one leaves it silently.
    void EnterIncoherentWrites(const CXraResource* resource);
    void ResolveIncoherentWrites(const CXraResource* resource, GLbitfield bits);
    void ForgetIncoherentWrites(const CXraResource* resource);
    bool HasIncoherentWrites(const CXraResource* resource) const
    {
        return m_incoherentWrites.count(resource) != 0;
    }
    bool HasAnyIncoherentWrites() const { return !m_incoherentWrites.empty(); }

protected:
    bool MakeCurrentImpl() override;
    void DoneCurrentImpl() override;
    CXraCommandBuffer* GetCommandBuffer(int32_t arg) override;
    void ReleaseCachedResourcesImpl() override;
    void CommitBufferUploadsImpl() override;
    bool ClearTextureImpl(CXraTexture* texture, const SEkColor& color, uint32_t x, uint32_t y,
                          uint32_t width, uint32_t height, uint32_t face, uint32_t level) override;
    bool ClearRenderBufferImpl(CXraRenderBuffer* renderBuffer, const SEkColor& color, uint32_t x,
                               uint32_t y, uint32_t width, uint32_t height) override;
    bool UploadTextureImpl(CXraTexture* texture, const void* data, uint32_t rowPitch, uint32_t x,
                           uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                           uint32_t level) override;
    bool DownloadTextureImpl(CXraTexture* texture, void* data, uint32_t rowPitch, uint32_t x,
                             uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                             uint32_t level) override;
    bool EnterExternalRenderingPhaseImpl() override;
    void LeaveExternalRenderingPhaseImpl() override;

private:
    // The program-binary cache calls GL beside the context's own calls.
    friend class CXraProgramBinaryCache;
    // Replay draws into the context's framebuffers with its optional entry
    // points.
    friend class CXraOglCommandBuffer;

    void probe();
    void probeLimits();
    void probeMultisampling();
    void computeCapabilityWords();
    bool createGLObjects();
    void deleteGLObjects();
    void configureStateCache();
    void bindOwnFramebuffers();
    // Brings the state external code may rely on to GL's defaults.
    void resetStateForExternalCode();
    // A texture's rows and pixels moved between host memory and GL, directly
    // when the host stride matches GL's pixel-store rules, else through the
    // scratch buffer.
    // Detaches colour attachments from `firstColor` on, depth and stencil.
    void detachAll(int32_t firstColor);
    // A flushed fence after the work submitted so far; null, after glFinish,
    // when the context has no fences or the driver made none.
    GLsync placeFence();
    // Waits for the GPU work submitted so far without holding the driver lock.
    void waitForSubmittedWork();
    bool transferPixels(CXraTexture* texture, bool upload, void* data, int32_t stride, int32_t x,
                        int32_t y, int32_t width, int32_t height, GLenum imageTarget, GLint level);
    void logOnce() const;
    bool hasA(int bit) const { return (m_capsA >> bit) & 1u; }
    bool hasB(int bit) const { return (m_capsB >> bit) & 1u; }
    void setA(int bit, bool on);
    void setB(int bit, bool on);
    // The entry point of the function table, or resolved by name.
    void* glEntry(const char* name) const;
    template <typename Function>
    CEkGlEntry<Function> gl(const char* name) const
    {
        return EkGlEntryAt<Function>(glEntry(name));
    }
    int32_t getInteger(uint32_t name) const;

    CEkOpenGLContext* m_glContext = nullptr;
    bool m_ownsGLContext = false;
    CEkOpenGLFunctions* m_functions = nullptr;
    SXraOglFunctions m_gl;
    CXraOglStateCache m_stateCache{m_gl};
    CXraOglProgramCache m_programCache{*this};
    // Made at the first recording and kept for the context's life.
    CXraRef<CXraOglCommandBuffer> m_commandBuffer;
    std::unordered_set<const CXraResource*> m_incoherentWrites;
    // Double-buffered buffers written by the commit in progress.
    std::vector<CXraOglBuffer*> m_switchingBuffers;
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    bool m_softwareRasterizer = false;
    int32_t m_majorVersion = 0;
    int32_t m_minorVersion = 0;
    int32_t m_maxTextureSize = 2048;
    int32_t m_maxDrawBuffers = 1;
    int32_t m_maxColorAttachments = 1;
    int32_t m_maxVertexAttributes = 8;
    int32_t m_maxCombinedTextureUnits = 8;
    int32_t m_maxCombinedUniformBlocks = 0;
    int32_t m_maxCombinedStorageBlocks = 0;
    uint32_t m_multisampleFlags = 0;
    int32_t m_maxSamples = 0;
    int32_t m_maxComputeGroupCount = 0;
    int32_t m_maxComputeInvocations = 0;
    int32_t m_maxComputeGroupSize[3] = {};
    void* m_renderbufferStorageMultisample = nullptr;
    void* m_renderbufferStorageMultisampleExt = nullptr;
    void* m_blitFramebuffer = nullptr;
    void* m_blitFramebufferExt = nullptr;
    void* m_framebufferTexture2DMultisampleExt = nullptr;
    void* m_texImage2DMultisample = nullptr;
    void* m_invalidateFramebuffer = nullptr;
    void* m_drawElementsBaseVertex = nullptr;
    void* m_drawElementsInstancedBaseVertex = nullptr;
    void* m_copyImageSubData = nullptr;
    uint32_t m_capsA = 0;
    uint64_t m_maskedFeatures = 0;
    uint32_t m_capsB = 0;
    uint32_t m_drawFramebuffer = 0;
    uint32_t m_readFramebuffer = 0;
    uint32_t m_defaultVertexArray = 0;
    uint32_t m_whiteTexture = 0;
    bool m_everCurrent = false;
};
