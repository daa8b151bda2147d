#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"
#include "engine/storyboard3d/renderer/EkStoryboard3DPipelineKey.h"

#include <array>
#include <cstdint>
#include <unordered_map>

class CXraContext;

// What the device lets the 3D renderer do, read from the render context.
struct SEkStoryboard3DCapabilities {
    bool supportsUint32Indices = false;
    bool supportsDepth24 = false;
    bool supportsDepth32F = false;
    bool growOnlyRenderBuffers = false;
    bool noMultisampling = true;
    // Multisampled drawing straight into a single-sampled texture.
    bool multisampledRenderToTexture = false;
    int32_t multisampledRenderToTextureFlag = 0;
    int32_t maxSamples = 1; // at most 4
    bool multisampleResolve = false;
    // Uniform blocks: the bone-animation programs need them.
    bool useUniformBuffers = false;

    static SEkStoryboard3DCapabilities read(const CXraContext& context);
};

// The depth format of a pass and of its pipelines: 32-bit float, else 24,
// else 16 bits.
int32_t EkStoryboard3DDepthFormat(const SEkStoryboard3DCapabilities& caps, bool multisample);

// The two pipelines of a layer (one per culled face) and the shared uniform
// buffers its program reads. Holds counted references.
struct SEkStoryboard3DPipelineSet {
    CXraRef<CXraGraphicsPipelineState> frontFacePipeline; // culls back faces
    CXraRef<CXraGraphicsPipelineState> backFacePipeline;  // culls front faces
    CXraRef<CXraBuffer> vertexUniformBuffer;
    CXraRef<CXraBuffer> boneUniformBuffer;         // bone-animation kinds only
    CXraRef<CXraBuffer> hasNormalMapUniformBuffer; // advanced kinds only
    CXraRef<CXraBuffer> fragmentUniformBuffer;
};

// The GPU resources of one 3D storyboard effect on its render thread: the
// device's capabilities, default textures, samplers and buffers made at
// initialisation, and the uniform buffers and pipeline sets made on first
// use and shared by every layer of a kind, so that no frame allocates once
// its keys are known. Every call runs with the render context current.
class CEkStoryboard3DRenderResources {
public:
    enum Stage : int32_t { VertexStage = 1, FragmentStage = 2 };
    static constexpr int32_t kMaxUniformBlockBytes = kEkStoryboard3DBoneBlockSize;

    CEkStoryboard3DRenderResources() = default;
    virtual ~CEkStoryboard3DRenderResources();
    CEkStoryboard3DRenderResources(const CEkStoryboard3DRenderResources&) = delete;
    CEkStoryboard3DRenderResources& operator=(const CEkStoryboard3DRenderResources&) = delete;

    // Reads the capabilities of the current context and (re)makes the
    // default textures, samplers, source-image and default buffers; the
    // normal-sign buffers are made once. Fails without a current context.
    EkResult init();
    // Drops the pipeline sets and the shared uniform buffers; the next use
    // makes them again.
    void trim();

    // The set of `kind` for `key`, made on a miss; null when a pipeline or
    // a uniform buffer cannot be made (tried again next time).
    const SEkStoryboard3DPipelineSet* getPipelineSet(EkStoryboard3DProgramKind kind,
                                                     const SEkStoryboard3DPipelineKey& key);
    // The kind's buffer of `stage` (VertexStage or FragmentStage), made with
    // its partner on first request; null (logged) when either cannot be made
    // and for any other stage.
    CXraBuffer* getCommonUniformBuffer(EkStoryboard3DProgramKind kind, int32_t stage);
    CXraBuffer* getBoneUniformBuffer();
    CXraBuffer* getHasNormalMapUniformBuffer();
    CXraGraphicsPipelineState* getSourceImagePipeline(bool halfFloatOutput, bool multisample);
    // The linear sampler of address modes s and t (0..2) on slot 0..3.
    CXraSampler* getSampler(int32_t addressS, int32_t addressT, int32_t slot);

    const SEkStoryboard3DCapabilities& capabilities() const { return m_caps; }
    // For tests: a device that lacks some of what this one has. Pipelines
    // made before keep their formats; trim() drops them.
    void setCapabilitiesForTesting(const SEkStoryboard3DCapabilities& caps) { m_caps = caps; }
    CXraTexture* whiteTexture() const { return m_whiteTexture.Get(); }
    CXraTexture* clearTexture() const { return m_clearTexture.Get(); }
    CXraSampler* nearestSampler() const { return m_nearestSampler.Get(); }
    CXraSampler* linearSampler() const { return m_linearSampler.Get(); }
    CXraBuffer* defaultPositionNormalBuffer() const { return m_defaultPositionNormal.Get(); }
    CXraBuffer* normalSignFront() const { return m_normalSignFront.Get(); }
    CXraBuffer* normalSignBack() const { return m_normalSignBack.Get(); }
    CXraBuffer* sourceVertexUniformBuffer() const { return m_sourceVertexUniforms.Get(); }
    CXraBuffer* sourceFragmentUniformBuffer() const { return m_sourceFragmentUniforms.Get(); }
    CXraBuffer* sourceQuadBuffer() const { return m_sourceQuad.Get(); }
    size_t pipelineSetCount(EkStoryboard3DProgramKind kind) const;

protected:
    // Every buffer is made here; null when it cannot be.
    virtual CXraBuffer* createBuffer(int32_t usage, int32_t updateKind, int32_t size);

private:
    using SetMap = std::unordered_map<SEkStoryboard3DPipelineKey, SEkStoryboard3DPipelineSet,
                                      SEkStoryboard3DPipelineKeyHash>;
    struct SUniformPair {
        CXraRef<CXraBuffer> vertex;
        CXraRef<CXraBuffer> fragment;
    };

    CXraRef<CXraBuffer> makeBuffer(int32_t usage, int32_t updateKind, int32_t size,
                                   const void* contents = nullptr);
    bool makePipelines(EkStoryboard3DProgramKind kind, const SEkStoryboard3DPipelineKey& key,
                       SEkStoryboard3DPipelineSet& set);
    // The kind's stages, read once.
    const SXraShaderStage* stages(EkStoryboard3DProgramKind kind);

    CXraContext* m_context = nullptr;
    SEkStoryboard3DCapabilities m_caps;
    CXraRef<CXraTexture> m_whiteTexture;
    CXraRef<CXraTexture> m_clearTexture;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    std::array<CXraRef<CXraSampler>, 36> m_samplers;
    CXraRef<CXraBuffer> m_defaultPositionNormal;
    CXraRef<CXraBuffer> m_normalSignFront;
    CXraRef<CXraBuffer> m_normalSignBack;
    CXraRef<CXraBuffer> m_sourceVertexUniforms;
    CXraRef<CXraBuffer> m_sourceFragmentUniforms;
    CXraRef<CXraBuffer> m_sourceQuad;
    CXraRef<CXraGraphicsPipelineState> m_sourceImagePipelines[2][2];
    std::array<SUniformPair, kEkStoryboard3DProgramKindCount> m_commonUniforms;
    CXraRef<CXraBuffer> m_boneUniforms;
    CXraRef<CXraBuffer> m_hasNormalMapUniforms;
    std::array<SetMap, kEkStoryboard3DProgramKindCount> m_pipelineSets;
    std::array<std::array<SXraShaderStage, 2>, kEkStoryboard3DProgramKindCount> m_stages;
};
