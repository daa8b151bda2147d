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
#include "engine/project/params/EkFxArbitraryData.h"

namespace {

using Param = CEkGpuPositionerDesc::Param;

// A dependent effect with fresh settings of its own, both held.
struct SHelper {
    // Declared before the settings, so it is destroyed after the settings it created.
    SEkCountedHolder<IEkVideoEffect> effect;
    SEkCountedHolder<IEkEffectSettings> settings;
};

// False when the effect named cannot be had or makes no settings.
bool takeHelper(IEkVideoEffect* owner, const char* name, SHelper* helper)
{
    owner->GetDependentEffect(CEkByteArray(name), &helper->effect.object);
    // The pointer, not the call's result, tells whether the effect was found. The order matters:
    // settings are requested only from an effect that exists, and success without a settings
    // object still counts as failure.
    return helper->effect.object &&
           EkSucceeded(helper->effect.object->CreateSettings(&helper->settings.object)) &&
           helper->settings.object;
}

} // namespace

// Returns null when the lookup sets nothing. The caller takes over the reference, as composite
// does by putting it in a holder.
IEkVideoEffect* CEkGpuPositioner::dependent(const char* name)
{
    IEkVideoEffect* effect = nullptr;
    GetDependentEffect(CEkByteArray(name), &effect);
    return effect;
}

// Geometry comes from `model` and the pixel format from the caller, so a frame can have the
// output's shape and the input's format, as the blurred background needs. The caller owns the new
// frame and normally hands it to CEkGpuPositionerFrames.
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
    // Success without a frame is turned into an error, so callers may use the frame after EkOk
    // without a null check. On failure past the argument check `*frame` is null, whatever it held
    // before.
    return EkFailed(status) || !*frame ? EkErrUnexpected : EkOk;
}

EkResult CEkGpuPositioner::resize(IEkVideoFrame* frame, IEkVideoFrame* target, int32_t fill,
                                  float pan, float scan, const SEkColor* color)
{
    SHelper resizer;
    if (!takeHelper(this, "gpu_resizer", &resizer))
        return EkErrUnexpected;
    IEkEffectSettings* settings = resizer.settings.object;
    // Settings are fresh for each call, so every value the resizer should see is set here; without
    // a colour a default SEkColor is passed.
    settings->SetColorVal(EkGpuResizerParamBackground, color ? *color : SEkColor());
    const bool panAndScan = fill == EkPositionerFillPanAndScan;
    // Pan and scan are passed on only in their own mode; leftover values would otherwise crop an
    // aspect fit.
    settings->SetFloatVal(EkGpuResizerParamPan, panAndScan ? pan : 0.0);
    settings->SetFloatVal(EkGpuResizerParamScan, panAndScan ? scan : 0.0);
    // With pan and scan 0 the resizer fits the whole frame: aspect fit and
    // stretch both fit.
    const int32_t flags =
        fill == EkPositionerFillNone ? 0 : EkGpuResizerAspectMode | EkGpuResizerPanAndScan;
    return resizer.effect.object->Render(&frame, 1, target, settings, nullptr, flags);
}

// A fresh helper is taken for each call, so no radius carries over from an earlier blur.
EkResult CEkGpuPositioner::blur(IEkVideoFrame* source, IEkVideoFrame* target, float radius)
{
    SHelper fastBlur;
    if (!takeHelper(this, "fast blur", &fastBlur))
        return EkErrUnexpected;
    fastBlur.settings.object->SetFloatVal(CEkFastBlurDesc::ParamRadius, radius);
    return fastBlur.effect.object->Render(&source, 1, target, fastBlur.settings.object, nullptr, 0);
}

// Copies the positioner's mask parameters into the mask effect's own settings, then renders one
// frame into `target`. Callers must treat a failure as having no masked picture.
EkResult CEkGpuPositioner::applyShapeMask(IEkVideoFrame* frame, IEkVideoFrame* target,
                                          IEkEffectSettings* settings)
{
    SHelper mask;
    if (!takeHelper(this, "shape mask", &mask))
        return EkErrUnexpected;
    IEkEffectSettings* values = mask.settings.object;
    // Starts as null because the parameter may hold no region; the null is then passed on as it
    // is.
    CEkFxArbitraryData* region = nullptr;
    settings->GetArbDataVal(Param::ParamMaskRegionInfo, &region);
    values->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, region);
    // The reference obtained by the read is given back only after the region has been handed over;
    // omitting this would leak one reference per masked render.
    if (region)
        region->release();
    values->SetBooleanVal(CEkShapeMaskDesc::ParamInverseRegion,
                          settings->GetBooleanVal(Param::ParamMaskInverseRegion));
    values->SetStringVal(CEkShapeMaskDesc::ParamCoordinateSystem,
                         settings->GetStringVal(Param::ParamMaskCoordinateSystem));
    values->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth,
                        settings->GetFloatVal(Param::ParamMaskFeatherWidth));
    // The one value fixed here rather than copied from the positioner's settings.
    values->SetBooleanVal(CEkShapeMaskDesc::ParamKeepRGB, true);
    return mask.effect.object->Render(&frame, 1, target, values, nullptr, 0);
}

EkResult CEkGpuPositioner::composite(IEkVideoFrame* background, IEkVideoFrame* foreground,
                                     IEkVideoFrame* output)
{
    SEkCountedHolder<IEkVideoEffect> compositor;
    // The compositor is rendered with null settings, so dependent is enough and takeHelper, which
    // insists on settings, is not used.
    compositor.object = dependent("gpu_compositor");
    if (!compositor.object)
        return EkErrUnexpected;
    // The order is significant: background first, foreground second.
    IEkVideoFrame* layers[2] = {background, foreground};
    return compositor.object->Render(layers, 2, output, nullptr, nullptr, 0);
}
