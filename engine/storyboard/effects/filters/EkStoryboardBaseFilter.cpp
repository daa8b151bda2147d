/*
 * Holds what the storyboard filters share: the counted engine objects, the checks in front of
 * drawing and the helpers that derived classes call. testIdentity and renderFrame pack their
 * arguments into one info struct and hand it to the virtual isIdentity and render. A filter that
 * works through engine settings calls prepareSettings from there, which leads back to its own
 * bindParams. setHostEffect has to come before getEngineSubEffect, or the lookup yields null.
 */
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"

CEkStoryboardBaseFilter::CEkStoryboardBaseFilter(const SEkStoryboardEffectDesc* effectType,
                                                 IEkVideoEffectResourceManager* resourceManager)
    : effectType(effectType), resourceManager(resourceManager)
{
    // A null manager is accepted: nothing is counted and frameAllocator keeps its null
    // initializer, so the destructor tests both pointers.
    if (resourceManager) {
        resourceManager->AddRef();
        resourceManager->GetGpuVideoFrameAllocator(&frameAllocator);
    }
}

CEkStoryboardBaseFilter::~CEkStoryboardBaseFilter()
{
    resourceFolder.clear();
    // The allocator came from the manager, so it is given back first.
    if (frameAllocator)
        frameAllocator->Release();
    if (resourceManager)
        resourceManager->Release();
}

bool CEkStoryboardBaseFilter::initRenderer(IEkVideoEffect*)
{
    return true;
}

void CEkStoryboardBaseFilter::releaseRenderer() {}

void CEkStoryboardBaseFilter::buildPipelines() {}

bool CEkStoryboardBaseFilter::isIdentity(CEkStoryboardEffectInstanceContext*,
                                         const SEkStoryboardFilterRenderInfo&, IEkVideoFrame*)
{
    // Unless a subclass overrides this, the filter is drawn for every frame.
    return false;
}

void CEkStoryboardBaseFilter::releaseCachedResources() {}

void CEkStoryboardBaseFilter::bindParams(CEkStoryboardEffectInstanceContext*, double,
                                         IEkEffectSettings*)
{
}

bool CEkStoryboardBaseFilter::testIdentity(CEkStoryboardEffectInstanceContext* context, double time,
                                           IEkVideoFrame* input)
{
    if (!context)
        return false;
    SEkStoryboardFilterRenderInfo info;
    info.time = time;
    return isIdentity(context, info, input);
}

bool CEkStoryboardBaseFilter::renderFrame(CEkStoryboardEffectInstanceContext* context, double time,
                                          float rgbGain, IEkVideoFrame* input,
                                          IEkVideoFrame* output)
{
    if (!context || !input || !output)
        return false;
    SEkImagePosition inputRect, outputRect;
    input->GetImagePosition(&inputRect);
    output->GetImagePosition(&outputRect);
    // The fields are compared exactly, so frames of equal size but different centres are refused
    // too.
    if (inputRect.width != outputRect.width || inputRect.height != outputRect.height ||
        inputRect.centerX != outputRect.centerX || inputRect.centerY != outputRect.centerY) {
        ekCritical("Input/Output image position mismatch!");
        return false;
    }
    SEkRational inputRatio, outputRatio;
    input->GetPixelAspectRatio(&inputRatio);
    output->GetPixelAspectRatio(&outputRatio);
    // Numerator and denominator are compared without reducing: 1/1 against 2/2 is a mismatch
    // although the ratios are equal.
    if (inputRatio.num != outputRatio.num || inputRatio.den != outputRatio.den) {
        ekCritical("Input/Output image pixel aspect ratio mismatch!");
        return false;
    }
    SEkStoryboardFilterRenderInfo info;
    info.time = time;
    info.rgbGain = rgbGain;
    // Both frames agree by now, so the input's rectangle and ratio stand for the output's as well.
    info.frameRect = inputRect;
    info.pixelAspectRatio = inputRatio;
    return render(context, input, info, output);
}

void CEkStoryboardBaseFilter::prepareSettings(CEkStoryboardEffectInstanceContext* context,
                                              const SEkStoryboardFilterRenderInfo& info,
                                              IEkEffectSettings* settings)
{
    settings->SetSdrToHdrGain(info.rgbGain);
    // The call is virtual and comes last, so a subclass writes onto settings that already carry
    // the gain.
    bindParams(context, info.time, settings);
}

void CEkStoryboardBaseFilter::getEngineSubEffect(const char* internalName, IEkVideoEffect** effect)
{
    if (!effect)
        return;
    *effect = nullptr;
    // Without a host the pointer stays null, which openCall of the engine filter takes as a
    // missing effect.
    if (hostEffect)
        hostEffect->GetDependentEffect(CEkByteArray(internalName), effect);
}
