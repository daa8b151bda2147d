#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

// "tangent field": the direction of least change of every pixel, for the cartoon's line
// integration. No parameters and no settings needed.
class CEkTangentFieldDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC1; }
};

// Where the device renders into half floats, the structure tensor goes into a
// held half-float texture, is averaged over five pixels horizontally and then
// vertically, and the smoothed tensor gives the direction ("tensor path").
// Elsewhere each pixel's own tensor gives a direction, and the directions are
// averaged with their signs aligned, horizontally and then vertically
// ("direction path"). The path is chosen when the renderer starts.
class CEkTangentField : public CEkGpuPatternEffect {
public:
    CEkTangentField();

    bool usesTensorPath() const { return m_tensorPath; }
    // The tensor path's held textures (null when not held).
    CXraTexture* heldTexture(int32_t index) const;

protected:
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // A Sobel pass from the input into the first intermediate, a pass across
    // into the second and one down into the output.
    struct SChain {
        CXraGraphicsPipelineState* sobel = nullptr;
        CXraGraphicsPipelineState* across = nullptr;
        int32_t intermediateVariant = 0;
        CXraGraphicsPipelineState* down = nullptr;
        int32_t outputVariant = 0;
        CXraTexture* intermediates[2] = {nullptr, nullptr};
    };
    EkResult runChain(const SChain& chain, IEkVideoFrame* input, IEkVideoFrame* output,
                      CXraSampler* sampler);
    EkResult renderTensorPath(IEkVideoFrame* input, IEkVideoFrame* output, int32_t variant,
                              CXraSampler* sampler);
    EkResult renderDirectionPath(IEkVideoFrame* input, IEkVideoFrame* output, int32_t variant,
                                 CXraSampler* sampler);

    CEkGpuEffectProgram m_direction;
    CEkGpuEffectProgram m_smooth;
    CEkGpuEffectProgram m_tensor;
    CEkGpuEffectProgram m_tensorFirstPass;
    CEkGpuEffectProgram m_tensorSecondPass;
    CXraRef<CXraBuffer> m_uniforms;
    // Indexed by whether the input's size differs from the output's.
    CXraRef<CXraSampler> m_inputSamplers[2];
    bool m_tensorPath = false;
    std::unique_ptr<CEkRenderTextureHolder> m_holders[2];
};
