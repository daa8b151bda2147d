// How an effect node weakens its effect's result by the filter intensity and
// limits it to a region.
#include "engine/streaming/graph/EkStreamingEffectNode.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include <cmath>

namespace {

// Compares size, centre, pixel aspect ratio and proxy scale. Frames that differ in any of them are
// not faded into each other by fadeBetween.
bool sameGeometry(IEkVideoFrame* a, IEkVideoFrame* b)
{
    SEkImagePosition rectA;
    SEkImagePosition rectB;
    a->GetImagePosition(&rectA);
    b->GetImagePosition(&rectB);
    const SEkVideoResolution geometryA = EkGraphFrameGeometry(a, 0);
    const SEkVideoResolution geometryB = EkGraphFrameGeometry(b, 0);
    return rectA.width == rectB.width && rectA.height == rectB.height &&
           rectA.centerX == rectB.centerX && rectA.centerY == rectB.centerY &&
           geometryA.imagePAR == geometryB.imagePAR && geometryA.proxyScale == geometryB.proxyScale;
}

// Renders the inputs into a new frame like `model`; null on failure.
IEkVideoFrame* renderLike(IEkStreamingGraphHost* host, IEkVideoEffect* effect,
                          IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, IEkVideoFrame* model, bool halfFloat)
{
    // Shape and position come from `model`, but the pixel format follows `halfFloat` alone, so the
    // two may come from different frames.
    IEkVideoFrame* output = EkGraphAllocateLike(host, model, EkGraphTexturePixelFormat(halfFloat));
    if (!output)
        return nullptr;
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(EkGraphFrameGeometry(model, 0));
    if (EkRenderVideoEffectToFrame(effect, inputs, count, settings, context, 0, &spec, output) <
        0) {
        // Nobody else has seen the new frame yet, so a failed render must release it here.
        output->Release();
        return nullptr;
    }
    return output;
}

// Region data that is present and, for mask regions, not empty.
bool hasRegionData(IEkEffectSettings* settings)
{
    CEkFxArbitraryData* data = nullptr;
    settings->GetRegionData(&data);
    if (!data)
        return false;
    // Only mask regions can be asked whether they are empty. Data of any other class makes the
    // cast null and counts as present.
    auto* regions = dynamic_cast<CEkMaskGeneratorRegionInfo*>(data);
    const bool present = !regions || !regions->isEmpty();
    // `regions` points into the same object, so the release has to follow the isEmpty call.
    data->release();
    return present;
}

// The frame replacing `result` when there is one, else `result` itself.
// Full intensity without blending leaves the effect's result as it is.
bool intensityKeepsResult(IEkEffectSettings* settings)
{
    // An intensity of 0.9995 counts as full, 0.998 does not. With the blend flag set, the fade
    // runs even at full intensity.
    return std::fabs(settings->GetFilterIntensity() - 1.0f) < 0.001f &&
           !settings->GetIntensityBlendFlag();
}

// Takes over the caller's reference to `result` and returns one reference in exchange. A null
// replacement means its render failed, and the unreplaced result is kept. The replacement is
// rendered before this call, so `result` is no longer needed as a source when it is released.
IEkVideoFrame* replaceWith(IEkVideoFrame* result, IEkVideoFrame* replacement)
{
    if (!replacement)
        return result;
    EkGraphRelease(result);
    return replacement;
}

} // namespace

bool CEkStreamingEffectNode::finishKeepsResult(IEkEffectSettings* settings) const
{
    // Nodes with several inputs, or without settings, skip finishing altogether. The regional flag
    // alone makes this false, even if applyRegionMask later finds no region and returns the result
    // as it came.
    return inputCount() != 1 || !settings ||
           (intensityKeepsResult(settings) && !settings->GetRegional());
}

IEkVideoFrame* CEkStreamingEffectNode::applyIntensity(IEkEffectSettings* settings,
                                                      IEkVideoFrame* input,
                                                      IEkVideoFrame* result) const
{
    // Tested again because finishing may have been entered for the region alone.
    if (intensityKeepsResult(settings))
        return result;
    return fadeBetween(input, result, settings->GetFilterIntensity(),
                       settings->GetIntensityBlendFlag());
}

IEkVideoFrame* CEkStreamingEffectNode::fadeBetween(IEkVideoFrame* input, IEkVideoFrame* result,
                                                   float intensity, bool blend) const
{
    // There is nothing to mix without both frames or when their geometry differs; the effect's
    // result then stays at full strength.
    if (!input || !result || !sameGeometry(input, result))
        return result;
    // At zero intensity without blending, the input itself is the answer and no render is needed.
    // It gets a reference of its own, since the caller releases the result separately from the
    // input slot.
    if (std::fabs(intensity) < 0.001f && !blend)
        return replaceWith(result, EkGraphAddRef(input));
    IEkVideoEffect* fade = nullptr;
    SEkCountedHolder<IEkEffectSettings> settings;
    if (!takeEffectWithSettings(CEkByteArray("video fade"), &fade, &settings))
        return result;
    // Setting numbers belong to the effect they are given to: 100 is the intensity for this one, a
    // flag for "blend with mask" and the feather width for "shape mask".
    settings.object->SetFloatVal(100, intensity);
    settings.object->SetBooleanVal(200, blend);
    IEkVideoFrame* inputs[] = {input, result};
    return replaceWith(result, renderLike(host(), fade, inputs, 2, settings.object, nullptr, result,
                                          EkIsHalfFloatFrame(result)));
}

IEkVideoFrame* CEkStreamingEffectNode::applyRegionMask(IEkEffectSettings* settings,
                                                       const SEkGraphFxInfo& info,
                                                       IEkVideoFrame* input,
                                                       IEkVideoFrame* result) const
{
    // A region comes from region data or from a storyboard description. With neither, the result
    // stays unmasked, although the regional flag is set.
    if ((!hasRegionData(settings) && settings->GetRegionStoryboardDescription().isEmpty()) ||
        !input || !result)
        return result;
    const bool halfFloat = EkIsHalfFloatFrame(result);
    SEkVideoResolution maskGeometry = EkGraphFrameGeometry(input, 0);
    // The mask is rendered at half size in each direction: 1920 by 1080 becomes 960 by 540, and
    // odd sizes round down. Doubling the denominator records this, so a proxy scale of 1/1 becomes
    // 1/2; the sizes and the scale must change together.
    maskGeometry.imageWidth >>= 1;
    maskGeometry.imageHeight >>= 1;
    maskGeometry.proxyScale.den *= 2;
    SEkCountedHolder<IEkVideoFrame> mask;
    mask.object = EkGraphAllocate(host(), maskGeometry, EkGraphTexturePixelFormat(halfFloat));
    // If the mask can't be made, the effect applies to the whole picture and the frame isn't
    // dropped.
    if (!mask.object || !renderMask(settings, info, input, mask.object))
        return result;
    IEkVideoEffect* blend = nullptr;
    SEkCountedHolder<IEkEffectSettings> blendSettings;
    if (!takeEffectWithSettings(CEkByteArray("blend with mask"), &blend, &blendSettings))
        return result;
    blendSettings.object->SetBooleanVal(100, settings->GetIgnoreRegionBackground());
    blendSettings.object->SetBooleanVal(200, settings->GetInverseRegion());
    IEkVideoFrame* inputs[] = {input, result, mask.object};
    // The new frame is shaped like the input, unlike the fade, which follows the result; only the
    // pixel format comes from the result. The order of the three inputs is fixed: original,
    // filtered, mask.
    return replaceWith(result, renderLike(host(), blend, inputs, 3, blendSettings.object, nullptr,
                                          input, halfFloat));
}

IEkVideoFrame* CEkStreamingEffectNode::renderMask(IEkEffectSettings* settings,
                                                  const SEkGraphFxInfo& info, IEkVideoFrame* input,
                                                  IEkVideoFrame* mask) const
{
    const CEkString description = settings->GetRegionStoryboardDescription();
    // A storyboard description wins when region data is present as well.
    const bool storyboard = !description.isEmpty();
    IEkVideoEffect* effect = nullptr;
    SEkCountedHolder<IEkEffectSettings> maskSettings;
    if (!takeEffectWithSettings(CEkByteArray(storyboard ? "storyboard" : "shape mask"), &effect,
                                &maskSettings))
        return nullptr;
    SEkCountedHolder<IEkEffectContext> context;
    if (storyboard) {
        SEkCountedHolder<IEkEffectDescriptor> descriptor;
        effect->GetDescriptor(&descriptor.object);
        // The context for the storyboard comes from the filter's instance; without an instance,
        // the storyboard renders with a null context. A shape mask always renders with a null one.
        if (info.instance)
            info.instance->getRegionEffect(descriptor.object, &context.object, true);
        int64_t time = 0;
        int64_t start = 0;
        int64_t end = 0;
        // The storyboard gets the filter's own time and range, so an animated region keeps pace
        // with the filter.
        settings->GetTimes(&time, &start, &end);
        maskSettings.object->SetTimes(time, start, end);
        maskSettings.object->SetBooleanVal(300, true);
        maskSettings.object->SetStringVal(110, description);
        maskSettings.object->SetStringVal(120, settings->GetRegionStoryboardResourceDir());
    }
    else {
        CEkFxArbitraryData* regions = nullptr;
        // With no description, applyRegionMask has already found region data before coming here.
        // The getter adds a reference, which is given back once the mask settings have been handed
        // the data.
        settings->GetRegionData(&regions);
        maskSettings.object->SetArbDataVal(200, regions);
        if (regions)
            regions->release();
        maskSettings.object->SetFloatVal(100, settings->GetRegionalFeatherWidth());
        // Only type 1 selects "timeline"; every other value falls to "NDC".
        maskSettings.object->SetStringVal(
            500, CEkString(settings->GetRegionCoordinateSystemType() == 1 ? "timeline" : "NDC"));
    }
    // The output spec is taken from the mask frame and not from the input, so the render fills the
    // halved size.
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(EkGraphFrameGeometry(mask, 0));
    IEkVideoFrame* inputs[] = {input};
    if (EkRenderVideoEffectToFrame(effect, inputs, 1, maskSettings.object, context.object, 0, &spec,
                                   mask) < 0)
        return nullptr;
    // No reference is added: the caller's holder still owns the mask, and the return value only
    // signals success.
    return mask;
}
