/*
 * Fills in the description of a pass that draws one source over a whole target, without running
 * it. The frame version only looks up textures and size and passes them to the texture version, so
 * both share one binding layout.
 */
#include "engine/effects/color/EkFullFramePass.h"

#include "engine/render/frames/EkVideoFrame.h"

SEkGpuEffectPass EkFullFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                 CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                 int32_t uniformStages, IEkVideoFrame* source, CXraSampler* sampler,
                                 IEkVideoFrame* target)
{
    // The size comes from the target, not the source, so a source of another size is stretched to
    // fill it.
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    return EkTextureFramePass(programs, variant, pipeline, uniforms, uniformStages,
                              source->GetTexture(), sampler, target->GetTexture(), rect.width,
                              rect.height);
}

SEkGpuEffectPass EkTextureFramePass(CEkCommonGpuPrograms* programs, int32_t variant,
                                    CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                                    int32_t uniformStages, CXraTexture* source,
                                    CXraSampler* sampler, CXraTexture* target, int32_t width,
                                    int32_t height)
{
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, uniformStages, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source, sampler)};
    // The quad is chosen with the source texture at hand, because its orientation decides which
    // way up the coordinates must run.
    pass.vertices = EkStandardQuad(programs, variant, source);
    pass.target = target;
    pass.width = width;
    pass.height = height;
    return pass;
}
