#pragma once

// Fills vector paths into RGBA8 or RGBA16F textures on the GPU with the
// stencil-then-cover method (non-zero winding): the path's triangle fans
// count windings in a stencil buffer, then the same fans shade every pixel
// whose count is not zero, once, resetting it. Multisampling runs either
// straight into the target (implicit resolve) or on a multisampled colour
// buffer resolved into a texture that is then drawn onto the target.
#include "engine/effects/framework/EkRenderTextureArray.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/text/vector/EkPathBufferPool.h"
#include "engine/text/vector/EkPathFill.h"

#include <cstdint>
#include <vector>

class CEkGraphicsPath;
class CEkMatrix4x4;
class CEkPathGeometry;
class CEkTransform;
class CXraCommandBuffer;
class CXraContext;
class CXraGraphicsRenderTarget;

enum EEkPathDrawFlags : int32_t {
    EkPathDrawMultisample = 1,
    // Clear the target to transparent black first.
    EkPathDrawClear = 2,
    // Leave the outermost row and column of pixels on every side untouched.
    EkPathDrawKeepBorder = 4,
};

enum EEkPathBufferKind : int32_t { EkPathVertexBuffer = 0, EkPathIndexBuffer = 1 };

// Pixels of the target the path's clip space maps onto.
struct SEkPathViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// How one draw runs, decided from its flags and the render API's features.
struct SEkPathDrawMode {
    bool multisample = false;
    // Multisampled straight into the target, resolved by the render API.
    bool implicitMultisample = false;
    bool clear = false;
    bool keepBorder = false;
    // CEkRenderTextureArray mode of the stencil and colour buffers.
    int32_t sizingMode = CEkRenderTextureArray::Exact;

    bool explicitMultisample() const { return multisample && !implicitMultisample; }
};

SEkPathDrawMode EkChoosePathDrawMode(int32_t flags, bool multisampledBuffers,
                                     bool implicitMultisample, bool growBuffersOnly);

class CEkPathRenderer {
public:
    // Pipeline slots: path pipelines by pass, multisampling, scissor, blend
    // mode (0 to 6) and target format; texture pipelines by blend mode,
    // format and scissor.
    static constexpr int32_t kBlendModeCount = 7;
    static constexpr int32_t kPathPipelineCount = 2 * 2 * 2 * kBlendModeCount * 2;
    static constexpr int32_t kTexturePipelineCount = kBlendModeCount * 2 * 2;

    // Makes its resources on the render context current on this thread,
    // which every later call must come from.
    CEkPathRenderer();
    ~CEkPathRenderer();
    CEkPathRenderer(const CEkPathRenderer&) = delete;
    CEkPathRenderer& operator=(const CEkPathRenderer&) = delete;

    // Builds the pipelines of the common draws of RGBA8 targets ahead of the
    // first frame. Always true: a pipeline that fails is retried on use.
    bool preparePipelines();
    // Lets go of the render buffers, pooled buffers, scratch storage and
    // resolve textures; the next draw makes again what it needs.
    void releaseResources();
    // Releases everything; the renderer draws nothing afterwards.
    void destroy();

    // Fills `path` (null or empty: nothing, beyond the clear) mapped by
    // `transform`, then `mvp` to clip space, into `viewport` of `target` with
    // blend mode `blendMode` (0 replaces, 1 to 6 as EkMakeBlendState) and the
    // EEkPathDrawFlags. Targets of other formats than RGBA8 and RGBA16F are
    // left alone; so is the target when a buffer cannot be had.
    void drawPath(CXraTexture* target, const SEkPathViewport& viewport, const CEkMatrix4x4& mvp,
                  int32_t blendMode, int32_t flags, const CEkGraphicsPath* path,
                  const CEkTransform& transform, const SEkPathFill& fill);

    // The tessellation's storage (CEkPathGeometry).
    CXraRef<CXraBuffer> acquireBuffer(int32_t minBytes, EEkPathBufferKind kind);
    void recycleBuffer(CXraRef<CXraBuffer> buffer, EEkPathBufferKind kind);
    std::vector<float>& scratchVertices() { return m_scratchVertices; }
    std::vector<uint16_t>& scratchIndices() { return m_scratchIndices; }
    CXraContext* context() const { return m_context; }

    int32_t sampleCount() const { return m_sampleCount; }
    bool implicitMultisample() const { return m_implicitMultisample; }
    // How many buffers wait in a pool.
    size_t pooledBufferCount(EEkPathBufferKind kind) const;

private:
    enum Pass : int32_t { StencilPass = 0, CoverPass = 1 };
    enum Program : int32_t { ColorProgram = 0, GradientProgram = 1 };

    // What the passes of one draw use, settled before encoding starts.
    struct SDraw {
        SEkPathDrawMode mode;
        int32_t format = 0;
        CXraTexture* target = nullptr;
        SEkPathViewport viewport;
        // The viewport within the target: what a resolve copies.
        SEkPathViewport visible;
        CXraRenderBuffer* stencil = nullptr;
        bool stencilPartial = false;
        // Explicit multisampling only.
        CXraRenderBuffer* colorBuffer = nullptr;
        bool colorPartial = false;
        CXraTexture* resolveTexture = nullptr;
        // Rows the render API puts between the resolved image and the
        // resolve texture's edge.
        int32_t resolveRowOffset = 0;
        CXraGraphicsPipelineState* stencilPipeline = nullptr;
        CXraGraphicsPipelineState* coverPipeline = nullptr;
        CXraGraphicsPipelineState* composePipeline = nullptr;
        CXraShaderResourceBindings* coverBindings = nullptr;
    };

    CXraGraphicsPipelineState* colorPipeline(Pass pass, bool multisample, bool scissor,
                                             int32_t blendMode, int32_t format)
    {
        return pathPipeline(ColorProgram, pass, multisample, scissor, blendMode, format);
    }
    CXraGraphicsPipelineState* gradientPipeline(Pass pass, bool multisample, bool scissor,
                                                int32_t blendMode, int32_t format)
    {
        return pathPipeline(GradientProgram, pass, multisample, scissor, blendMode, format);
    }
    CXraGraphicsPipelineState* pathPipeline(Program program, Pass pass, bool multisample,
                                            bool scissor, int32_t blendMode, int32_t format);
    CXraGraphicsPipelineState* texturePipeline(int32_t blendMode, int32_t format, bool scissor);
    void setPassStates(SXraGraphicsPipelineDesc& desc, Pass pass, bool multisample, bool scissor,
                       int32_t blendMode) const;
    CXraRenderBuffer* createRenderBuffer(uint32_t slot, uint32_t width, uint32_t height) const;

    // Preparation before encoding; each false when the draw must not go on.
    bool prepareRenderBuffers(SDraw& draw);
    bool choosePipelines(SDraw& draw, int32_t blendMode, bool gradient);
    bool prepareResolve(SDraw& draw);
    bool uploadGradientRamp(const SEkPathFill& fill);
    void writeUniforms(int32_t index, const CEkMatrix4x4& matrix, const SEkPathFill& fill,
                       bool cover);
    CXraShaderResourceBindings* composeBindings(int32_t format, CXraTexture* resolveTexture);

    // The passes.
    void stencilPass(CXraCommandBuffer* commands, const SDraw& draw,
                     const CEkPathGeometry& geometry);
    void coverPass(CXraCommandBuffer* commands, const SDraw& draw, const CEkPathGeometry& geometry);
    void composeResolved(CXraCommandBuffer* commands, const SDraw& draw);

    CXraContext* m_context = nullptr;
    int32_t m_sampleCount = 1;
    bool m_growBuffersOnly = false;
    bool m_implicitMultisample = false;
    CEkRenderTextureArray m_renderBuffers;
    CEkPathBufferPool m_vertexBufferPool{XraBufferVertex};
    CEkPathBufferPool m_indexBufferPool{XraBufferIndex};
    std::vector<float> m_scratchVertices;
    std::vector<uint16_t> m_scratchIndices;
    CXraRef<CXraTexture> m_gradientRamp;
    CEkRenderTextureHolder m_resolveTexture8;
    CEkRenderTextureHolder m_resolveTexture16F;
    CXraRef<CXraBuffer> m_uniformBuffers[3];
    CXraRef<CXraBuffer> m_quadVertexBuffer;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraGraphicsPipelineState> m_colorPipelines[kPathPipelineCount];
    CXraRef<CXraGraphicsPipelineState> m_gradientPipelines[kPathPipelineCount];
    CXraRef<CXraGraphicsPipelineState> m_texturePipelines[kTexturePipelineCount];
    // Made once: the resources they name live as long as the renderer.
    CXraRef<CXraShaderResourceBindings> m_stencilBindings;
    CXraRef<CXraShaderResourceBindings> m_colorBindings;
    CXraRef<CXraShaderResourceBindings> m_gradientBindings;
    // Per format, remade when the resolve texture changes.
    CXraRef<CXraShaderResourceBindings> m_composeBindings[2];
    CXraTexture* m_composeBindingsTexture[2] = {nullptr, nullptr};
};
