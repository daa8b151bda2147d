#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <map>
#include <utility>

// "gpu_compositor": stacks up to 32 GPU frames, bottom layer first, each
// with its blend mode and opacity; settings are optional.
class CEkGpuCompositorDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamBlendModes = -100, // int array, by input position (0 = bottom)
        ParamOpacities = -200,  // float array, by input position
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x01; }
    int32_t getMinInputCount() override { return 1; }
    int32_t getMaxInputCount() override { return 32; }

protected:
    void defineParameters() override;
};

// The numbering of blend modes shared with project files and storyboards.
enum EEkBlendMode : int32_t {
    EkBlendNormal,
    EkBlendMultiply,
    EkBlendSubtract,
    EkBlendScreen,
    EkBlendAdd,
    EkBlendExclusion,
    EkBlendDarken,
    EkBlendBurn,
    EkBlendLinearBurn,
    EkBlendLighten,
    EkBlendDodge,
    EkBlendOverlay,
    EkBlendSoftLight,
    EkBlendHardLight,
    EkBlendVividLight,
    EkBlendPinLight,
    EkBlendLinearLight,
    EkBlendHardMix,
    EkBlendDifference,
    EkBlendModeCount
};

// How one mode draws into one render-target variant: fixed-function
// blending of the layer, or a program that reads the background as a second
// texture with blending off.
struct SEkCompositorBlendDescription {
    SEkGpuProgramDesc program;
    bool programMode = false;
};

// The bottom layer replaces the target; each layer above is blended with
// fixed-function blending where the mode allows it, else by a program that
// ping-pongs between the output and a scratch texture, arranged so the last
// layer always lands in the output.
class CEkGpuCompositor : public CEkBaseGPUVideoEffect {
public:
    // The description of a mode for a variant (0 RGBA8, 1 RGBA16F); false
    // for a mode outside 0..18.
    static bool describeBlendMode(int32_t mode, int32_t variant,
                                  SEkCompositorBlendDescription* description);

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseRenderer() override;
    void releaseCachedResources() override { m_scratch.Reset(); }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    struct SLayer {
        int32_t mode = EkBlendNormal;
        float opacity = 1.0f;
        float gain = 1.0f;
        bool programMode = false;
    };
    struct SFrameTargets;

    const SEkCompositorBlendDescription* blendDescription(int32_t mode, int32_t variant);
    CXraGraphicsPipelineState* blendPipeline(int32_t mode, int32_t variant);
    CXraGraphicsPipelineState* firstLayerPipeline(int32_t variant);
    std::vector<SLayer> readLayers(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, int32_t variant);
    bool ensureScratch(const SEkImagePosition& rect, int32_t variant);
    EkResult drawLayer(uint32_t index, IEkVideoFrame* input, const SLayer& layer,
                       IEkVideoFrame* output, int32_t variant, SFrameTargets& targets);
    CXraSampler* samplerFor(IEkVideoFrame* input, IEkVideoFrame* output);
    EkResult copyTexture(CXraTexture* source, CXraTexture* target, int32_t variant, int32_t width,
                         int32_t height);

    CXraRef<CXraGraphicsPipelineState> m_firstLayerPipelines[kEkGpuEffectVariantCount];
    CXraRef<CXraGraphicsPipelineState> m_blendPipelines[kEkGpuEffectVariantCount][EkBlendModeCount];
    CXraRef<CXraSampler> m_matchingSampler;
    CXraRef<CXraSampler> m_scalingSampler;
    CXraRef<CXraSampler> m_backgroundSampler;
    CXraRef<CXraBuffer> m_blendUniforms;
    CXraRef<CXraBuffer> m_drawUniforms;
    CXraRef<CXraBuffer> m_drawVertices;
    CXraRef<CXraBuffer> m_blendVertices;
    CXraRef<CXraTexture> m_scratch;
    // Made on first use and kept for the instance's life, by (mode, variant).
    std::map<std::pair<int32_t, int32_t>, SEkCompositorBlendDescription> m_descriptions;
};
