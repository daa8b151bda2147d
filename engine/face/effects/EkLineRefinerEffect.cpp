/*
 * Declares the line refiner's parameters with their defaults and hands input 0 on unchanged, as
 * neither the identity test nor the render reads a setting.
 */
#include "engine/face/effects/EkLineRefinerEffect.h"

#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/face/effects/EkWrappingEffectContext.h"

// The context is allocated here and handed to the caller through the out pointer.
EkResult CEkLineRefinerEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkLineRefinerContext(this);
    return EkOk;
}

void CEkLineRefinerEffectDesc::defineParameters()
{
    defineFloatParam(ParamWidthGain, 0.0, -1.0, 1.0);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineBooleanParam(ParamTransparentBackground, false);
    defineMenuParam(ParamFillMode, 0, 2);
    defineStringParam(ParamGradientDesc, EkFxStringId, CEkString());
}

bool CEkLineRefinerEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*,
                                      IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    return true;
}

// The count is not looked at, so a caller must supply at least one input.
EkResult CEkLineRefinerEffect::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                            IEkEffectSettings*, IEkEffectContext*, int32_t)
{
    return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
}
