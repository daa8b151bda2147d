#include "engine/effects/color/EkFullFramePass.h"

#include "engine/render/frames/EkVideoFrame.h"

SEkGpuEffectPass EkFullFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                 CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                 int32_t uniformStages, IEkVideoFrame* source, CXraSampler* sampler,
                                 IEkVideoFrame* target)
{
    CXraTexture* texture = source->GetTexture();
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, uniformStages, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, sampler)};
    pass.vertices = EkStandardQuad(programs, variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return pass;
}
