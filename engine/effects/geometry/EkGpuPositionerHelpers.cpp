// The positioner's work frames and the helper effects it renders: the
// resizer, the fast blur, the shape mask and the compositor.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/project/effects/EkFxArbitraryData.h"

namespace {

using Param = CEkGpuPositionerDesc::Param;

// Settings of a helper effect with one reference held, or null.
IEkEffectSettings* settingsOf(IEkVideoEffect* effect)
{
    IEkEffectSettings* settings = nullptr;
    if (!effect || EkFailed(effect->CreateSettings(&settings)))
        return nullptr;
    return settings;
}

} // namespace

IEkVideoEffect* CEkGpuPositioner::dependent(const char* name)
{
    IEkVideoEffect* effect = nullptr;
    GetDependentEffect(CEkByteArray(name), &effect);
    return effect;
}

EkResult CEkGpuPositioner::allocateFrame(IEkVideoFrame* model, int32_t pixelFormat,
                                         IEkVideoFrame** frame)
{
    if (!model || !frame)
        return EkErrUnexpected;
    *frame = nullptr;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    if (EkFailed(resourceManager()->GetGpuVideoFrameAllocator(&allocator.object)) ||
        !allocator.object)
        return EkErrUnexpected;
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    model->GetImagePosition(&rect);
    model->GetPixelAspectRatio(&ratio);
    model->GetProxyScale(&proxy);
    const EkResult status = allocator.object->AllocateVideoFrame(
        pixelFormat, rect, ratio, proxy, model->GetDisplayRotation(), frame);
    return EkFailed(status) || !*frame ? EkErrUnexpected : EkOk;
}

EkResult CEkGpuPositioner::resize(IEkVideoFrame* frame, IEkVideoFrame* target, int32_t fill,
                                  float pan, float scan, const SEkColor* color)
{
    SEkCountedHolder<IEkVideoEffect> resizer;
    resizer.object = dependent("gpu_resizer");
    SEkCountedHolder<IEkEffectSettings> settings;
    settings.object = settingsOf(resizer.object);
    if (!settings.object)
        return EkErrUnexpected;
    settings.object->SetColorVal(EkGpuResizerParamBackground, color ? *color : SEkColor());
    const bool panAndScan = fill == EkPositionerFillPanAndScan;
    settings.object->SetFloatVal(EkGpuResizerParamPan, panAndScan ? pan : 0.0);
    settings.object->SetFloatVal(EkGpuResizerParamScan, panAndScan ? scan : 0.0);
    // With pan and scan 0 the resizer fits the whole frame: aspect fit and
    // stretch both fit.
    const int32_t flags =
        fill == EkPositionerFillNone ? 0 : EkGpuResizerAspectMode | EkGpuResizerPanAndScan;
    return resizer.object->Render(&frame, 1, target, settings.object, nullptr, flags);
}

EkResult CEkGpuPositioner::blur(IEkVideoFrame* source, IEkVideoFrame* target, float radius)
{
    SEkCountedHolder<IEkVideoEffect> fastBlur;
    fastBlur.object = dependent("fast blur");
    SEkCountedHolder<IEkEffectSettings> settings;
    settings.object = settingsOf(fastBlur.object);
    if (!settings.object)
        return EkErrUnexpected;
    settings.object->SetFloatVal(CEkFastBlurDesc::ParamRadius, radius);
    return fastBlur.object->Render(&source, 1, target, settings.object, nullptr, 0);
}

EkResult CEkGpuPositioner::applyShapeMask(IEkVideoFrame* frame, IEkVideoFrame* target,
                                          IEkEffectSettings* settings)
{
    SEkCountedHolder<IEkVideoEffect> mask;
    mask.object = dependent("shape mask");
    SEkCountedHolder<IEkEffectSettings> values;
    values.object = settingsOf(mask.object);
    if (!values.object)
        return EkErrUnexpected;
    CEkFxArbitraryData* region = nullptr;
    settings->GetArbDataVal(Param::ParamMaskRegionInfo, &region);
    values.object->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, region);
    if (region)
        region->release();
    values.object->SetBooleanVal(CEkShapeMaskDesc::ParamInverseRegion,
                                 settings->GetBooleanVal(Param::ParamMaskInverseRegion));
    values.object->SetStringVal(CEkShapeMaskDesc::ParamCoordinateSystem,
                                settings->GetStringVal(Param::ParamMaskCoordinateSystem));
    values.object->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth,
                               settings->GetFloatVal(Param::ParamMaskFeatherWidth));
    values.object->SetBooleanVal(CEkShapeMaskDesc::ParamKeepRGB, true);
    return mask.object->Render(&frame, 1, target, values.object, nullptr, 0);
}

EkResult CEkGpuPositioner::composite(IEkVideoFrame* background, IEkVideoFrame* foreground,
                                     IEkVideoFrame* output)
{
    SEkCountedHolder<IEkVideoEffect> compositor;
    compositor.object = dependent("gpu_compositor");
    if (!compositor.object)
        return EkErrUnexpected;
    IEkVideoFrame* layers[2] = {background, foreground};
    return compositor.object->Render(layers, 2, output, nullptr, nullptr, 0);
}
