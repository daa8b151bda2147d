#include "engine/effects/framework/EkFitVideoFrame.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cmath>

namespace {

// The resizer's parameters, each with its one meaning.
constexpr int32_t kResizerScale = 100;
constexpr int32_t kResizerPosition = 200;
constexpr int32_t kResizerFitFactor = 300;
constexpr int32_t kResizerBackground = 400;
constexpr int32_t kResizerOpacity = 500;
constexpr int32_t kResizerMirror = 600;
// Aspect mode with pan-and-scan: the resizer places the picture by the
// position and fit factor above, not one to one by the frames' rectangles.
constexpr int32_t kResizerPlaceByAspect = 0x101;
// The fast blur's strength, and the strength a fill gets.
constexpr int32_t kBlurStrength = 100;
constexpr double kFillBlurStrength = 64.0;
// The bars of a picture laid over its blurred fill darken the fill.
constexpr SEkColor kFillShade{0.0f, 0.0f, 0.0f, 0.2f};

using SEffect = SEkCountedHolder<IEkVideoEffect>;
using SSettings = SEkCountedHolder<IEkEffectSettings>;
using SFrame = SEkCountedHolder<IEkVideoFrame>;

EkResult createSettings(IEkVideoEffect* effect, SSettings* settings)
{
    const EkResult result = effect->CreateSettings(&settings->object);
    if (EkSucceeded(result) && !settings->object)
        return EkErrUnexpected;
    return result;
}

EkResult render(IEkVideoEffect* effect, IEkEffectSettings* settings, IEkVideoFrame** inputs,
                uint32_t count, IEkVideoFrame* output, int32_t flags = 0)
{
    return effect->Render(inputs, count, output, settings, nullptr, flags);
}

EkResult renderResizer(IEkVideoEffect* resizer, IEkEffectSettings* settings, IEkVideoFrame* source,
                       IEkVideoFrame* output)
{
    return render(resizer, settings, &source, 1, output, kResizerPlaceByAspect);
}

// The picture fitted darkened into `fitted`, filled into `output`, whose
// blur (into a frame of its own) and the fitted picture are then
// composited into `output`.
EkResult renderOverBlurredFill(IEkVideoFrame* source, IEkVideoFrame* output,
                               IEkVideoEffectResourceManager* manager,
                               IEkVideoFrameAllocator* allocator, const SEkImagePosition& size,
                               const SEkVideoResolution& geometry, IEkVideoEffect* resizer,
                               IEkEffectSettings* settings, float gain)
{
    SFrame fitted, blurred;
    EkResult result = allocator->AllocateVideoFrame(
        output->GetPixelFormat(), size, geometry.imagePAR, geometry.proxyScale, 0, &fitted.object);
    if (EkFailed(result))
        return result;
    settings->SetColorVal(kResizerBackground, kFillShade);
    settings->SetSdrToHdrGain(gain);
    result = renderResizer(resizer, settings, source, fitted.object);
    if (EkFailed(result))
        return result;
    // The fill covers the whole output, opaque; it mirrors as the picture does.
    settings->SetFloatVal(kResizerPosition, 0.0);
    settings->SetFloatVal(kResizerFitFactor, 1.0);
    settings->SetFloatVal(kResizerScale, 1.0);
    settings->SetFloatVal(kResizerOpacity, 1.0);
    settings->SetSdrToHdrGain(1.0f);
    result = renderResizer(resizer, settings, source, output);
    if (EkFailed(result))
        return result;

    const int32_t blurFormat = EkcIsHalfFloatTexturePixelFormat(source->GetPixelFormat())
                                   ? EK_PIXFMT_TEXTURE_RGBA16F
                                   : EK_PIXFMT_TEXTURE_RGBA8;
    result = allocator->AllocateVideoFrame(blurFormat, size, geometry.imagePAR, geometry.proxyScale,
                                           0, &blurred.object);
    SEffect blur;
    SSettings blurSettings;
    if (EkSucceeded(result))
        result = manager->GetFastBlurEffect(&blur.object);
    if (EkSucceeded(result))
        result = createSettings(blur.object, &blurSettings);
    if (EkFailed(result))
        return result;
    blurSettings.object->SetFloatVal(kBlurStrength, kFillBlurStrength);
    result = render(blur.object, blurSettings.object, &output, 1, blurred.object);
    if (EkFailed(result))
        return result;

    // No settings: both layers are laid normally at full opacity.
    SEffect compositor;
    result = manager->GetGpuCompositorEffect(&compositor.object);
    if (EkFailed(result))
        return result;
    IEkVideoFrame* layers[] = {blurred.object, fitted.object};
    return render(compositor.object, nullptr, layers, 2, output);
}

} // namespace

EkResult EkFitVideoFrame(IEkVideoFrame* source, const SEkVideoResolution& output,
                         IEkVideoEffectResourceManager* manager, IEkVideoFrameAllocator* allocator,
                         bool force, const SEkFrameFitOptions& options, IEkVideoFrame** frame)
{
    if (!source || !manager || !allocator || !frame)
        return EkErrNullPointer;
    bool sameAspect = false;
    const bool differs =
        EkCompareFrameGeometry(source, output, options.exactResampling, &sameAspect);
    if (!differs && !force && std::fabs(options.scale - 1.0f) <= 0.001f && !options.mirror &&
        options.opacity >= 1.0f) {
        source->AddRef();
        *frame = source;
        return EkOk;
    }
    float position = 0.0f;
    float fitFactor = sameAspect ? 1.0f : 0.0f;
    if (options.explicitFraming) {
        position = options.position;
        fitFactor = options.fitFactor;
    }

    SEffect resizer;
    SSettings settings;
    EkResult result = manager->GetGpuResizerEffect(&resizer.object);
    if (EkSucceeded(result))
        result = createSettings(resizer.object, &settings);
    if (EkFailed(result))
        return result;
    settings.object->SetFloatVal(kResizerPosition, position);
    settings.object->SetFloatVal(kResizerFitFactor, fitFactor);
    settings.object->SetFloatVal(kResizerScale, options.scale);
    settings.object->SetFloatVal(kResizerOpacity, options.opacity);
    settings.object->SetBooleanVal(kResizerMirror, options.mirror);

    const bool halfFloat = EkcIsHalfFloatTexturePixelFormat(source->GetPixelFormat()) ||
                           options.gain != 1.0f || output.hdrMode == 1;
    const SEkImagePosition size{int32_t(output.imageWidth), int32_t(output.imageHeight), 0, 0};
    SFrame made;
    result = allocator->AllocateVideoFrame(
        halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8, size, output.imagePAR,
        output.proxyScale, 0, &made.object);
    if (EkFailed(result))
        return result;
    if (options.fillMode != 1 || sameAspect) {
        settings.object->SetColorVal(kResizerBackground, options.backgroundColor);
        settings.object->SetSdrToHdrGain(options.gain);
        result = renderResizer(resizer.object, settings.object, source, made.object);
    }
    else {
        result = renderOverBlurredFill(source, made.object, manager, allocator, size, output,
                                       resizer.object, settings.object, options.gain);
    }
    if (EkFailed(result))
        return result;
    *frame = made.take();
    return EkOk;
}
