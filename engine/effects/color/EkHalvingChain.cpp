/*
 * Shrinks a frame by drawing it into work frames of half the size, each the source of the next,
 * and finishes with a draw into the target. Each draw, steps and finish alike, goes through
 * EkResampleCopy, so its check for missing programs covers the whole chain.
 */
#include "engine/effects/color/EkHalvingChain.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

EkResult EkResampleCopy(const SEkHalvingChain& chain, IEkVideoFrame* source, IEkVideoFrame* target)
{
    if (!chain.programs)
        return EkErrNullPointer;
    CXraTexture* texture = source->GetTexture();
    const int32_t variant = EkGpuEffectVariant(target);
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = chain.programs->copyTexture2D(EkCommonProgramVariant(variant)).pipeline.Get();
    // The copy program reads its texture at binding 0 and has no uniforms.
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(
        0, XraStageFragmentBit, texture,
        EkSameFrameSize(source, target) ? chain.nearest : chain.linear)};
    pass.vertices = EkStandardQuad(chain.programs, variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult EkRunHalvingChain(const SEkHalvingChain& chain, IEkVideoFrame* source,
                           IEkVideoFrame* target)
{
    SEkImagePosition sourceRect, targetRect;
    source->GetImagePosition(&sourceRect);
    target->GetImagePosition(&targetRect);
    // The holder needs a reference of its own, because the source takes the same place that the
    // work frames take later.
    source->AddRef();
    SEkCountedHolder<IEkVideoFrame> level;
    level.object = source;
    // Only widths steer the loop. From 1000 to 250, one step of 500 is made and the next size,
    // 250, is drawn straight into the target. From 300 to 100, the step of 150 is made, 75 ends
    // the loop, and the last line resamples 150 to 100.
    for (SEkImagePosition rect{sourceRect.width / 2, sourceRect.height / 2};
         rect.width >= targetRect.width; rect.width /= 2, rect.height /= 2) {
        if (rect.width == targetRect.width)
            return EkResampleCopy(chain, level.object, target);
        // A wide source may run out of rows before the width reaches the target's.
        SEkImagePosition stepRect{rect.width, std::max(rect.height, 1)};
        SEkCountedHolder<IEkVideoFrame> half;
        const int32_t format = chain.stepFormat ? chain.stepFormat : target->GetPixelFormat();
        if (EkFailed(EkAllocateWorkFrame(chain.manager, target, format, stepRect, &half.object)))
            break;
        const EkResult drawn = EkResampleCopy(chain, level.object, half.object);
        if (EkFailed(drawn))
            return drawn;
        // Keeps the new half alive beyond this iteration, as the source of the next draw.
        EkAssignCounted(&level.object, half.object);
    }
    return EkResampleCopy(chain, level.object, target);
}
