/*
 * Copies input 0 to the output when rendered directly, answers a missing input with an error, and
 * otherwise returns the copy's own result.
 */
#include "engine/effects/color/EkPassThroughEffect.h"

#include "engine/effects/framework/EkCopyGpuVideoFrame.h"

EkResult CEkPassThroughEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                            IEkVideoFrame* output, IEkEffectSettings*,
                                            IEkEffectContext*, int32_t)
{
    if (count < 1 || !inputs[0])
        return EkErrNullPointer;
    return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
}
