/*
 * Denoises a frame by handing it to a dependent bilateral filter. Each render looks the filter up,
 * gives it newly created settings and lets it draw straight into the output; the user's intensity
 * is passed through, while the other two values are constants. If the filter or its settings
 * cannot be had, the first input is copied to the output instead.
 */
#include "engine/effects/color/EkDenoise.h"

#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"

void CEkDenoiseDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
}

bool CEkDenoise::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*,
                            int32_t, uint32_t* inputIndex)
{
    // Always rendered: the filter itself mixes an intensity of 0 back to the input.
    *inputIndex = 0;
    return false;
}

EkResult CEkDenoise::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    SEkCountedHolder<IEkVideoEffect> filter;
    GetDependentEffect(CEkByteArray("bilateral filter"), &filter.object);
    SEkCountedHolder<IEkEffectSettings> values;
    // A null settings object is tested as well as the result code, because the setters below use
    // it at once.
    if (!filter.object || EkFailed(filter.object->CreateSettings(&values.object)) || !values.object)
        return EkCopyInputAfterFailure("Denoise has no bilateral filter!", info().name.constData(),
                                       inputs[0], output, resourceManager());
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity,
                               settings->GetFloatVal(CEkDenoiseDesc::ParamIntensity));
    // These two are not user parameters, so changing either constant changes the look of every
    // denoised frame.
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor, kNormFactor);
    values.object->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, kSampleCount);
    // The filter's own failure (its fallback copy included) is passed on.
    return filter.object->Render(inputs, 1, output, values.object, nullptr, 0);
}
