/*
 * Describes a pass that draws one frame's texture over the full area of another, leaving it to the
 * caller to run.
 */
#include "engine/effects/beauty/skin/EkScaledCopyPass.h"

#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/frames/EkVideoFrame.h"

SEkGpuEffectPass EkScaledCopyPass(CEkCommonGpuPrograms* programs, int32_t variant,
                                  IEkVideoFrame* source, CXraSampler* sampler,
                                  IEkVideoFrame* target)
{
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    // Without programs the pass goes back with its defaults, no pipeline or target set.
    if (!programs)
        return pass;
    pass.pipeline = programs->copyTexture2D(EkCommonProgramVariant(variant)).pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit,
                                                            source->GetTexture(), sampler)};
    // The quad is picked by the source's texture, whose orientation decides how the copy comes out
    // upright.
    pass.vertices = EkStandardQuad(programs, variant, source->GetTexture());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return pass;
}
