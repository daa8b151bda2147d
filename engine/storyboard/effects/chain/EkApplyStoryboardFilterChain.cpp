/*
 * Passes a frame through a list of storyboard effects, each filter drawing the previous result
 * into a new frame. For each effect the cache gives the instance context and the chain gives the
 * filter by type name; renderFiltered then allocates the target and renders. Effects without a
 * context or filter, or that would change nothing, are skipped, while a failed render ends the run
 * with the result so far. If nothing was drawn, the output is the input frame itself.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardShape.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"

namespace {

// Runs one filter on `current` into a new frame of the input's geometry;
// null when the frame cannot be had or the render fails.
IEkVideoFrame* renderFiltered(CEkStoryboardBaseFilter* filter,
                              CEkStoryboardEffectInstanceContext* context, double time,
                              float rgbGain, IEkVideoFrame* current, IEkVideoFrame* input,
                              IEkVideoFrameAllocator* allocator, const SEkRect& sceneBounding)
{
    // Geometry comes from the original input, but the pixel format comes from the current frame,
    // so a format produced by an earlier filter carries on down the chain.
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    input->GetImagePosition(&rect);
    input->GetPixelAspectRatio(&pixelAspectRatio);
    input->GetProxyScale(&proxyScale);
    CEkHeldUnknown<IEkVideoFrame> output;
    // The allocator is tested before it is called, and a call that reports success without giving
    // a frame counts as a failure too.
    if (!allocator ||
        EkFailed(allocator->AllocateVideoFrame(current->GetPixelFormat(), rect, pixelAspectRatio,
                                               proxyScale, 0, output.out())) ||
        !output)
        return nullptr;
    output.get()->SetAttribute(EkFrameAttrSceneBounding, CEkVariant(sceneBounding));
    if (!filter->renderFrame(context, time, rgbGain, current, output.get()))
        return nullptr;
    // Only a rendered frame leaves the holder; after a failed render it stays there and the caller
    // sees null.
    return output.take();
}

} // namespace

void EkApplyStoryboardFilterChain(CEkStoryboardFilterChain* chain,
                                  const std::vector<SEkStoryboardEffectInfo*>& effects,
                                  CEkStoryboardInstanceContextCache* cache, double time,
                                  float rgbGain, const CEkString& resourceFolder,
                                  IEkVideoFrame* input, const SEkRect& sceneBounding,
                                  IEkVideoFrame** output)
{
    // Without an output pointer there is nowhere to put a result, so no filter runs. Otherwise it
    // is nulled first, which is what a null input leaves behind.
    if (!output)
        return;
    *output = nullptr;
    if (!input)
        return;
    CEkHeldUnknown<IEkVideoFrame> current;
    CEkHeldUnknown<IEkVideoFrame>::share(input, current);
    // With nothing to run, the input goes straight through, without the scene bounding attribute.
    if (!chain || effects.empty() || !cache) {
        *output = current.take();
        return;
    }
    // The input is the first filter's source, so it needs the attribute that renderFiltered sets
    // on later frames.
    input->SetAttribute(EkFrameAttrSceneBounding, CEkVariant(sceneBounding));
    for (SEkStoryboardEffectInfo* effect : effects) {
        CEkStoryboardEffectInstanceContext* context = cache->getInstanceContext(effect);
        if (!context) {
            ekCritical("Missing storyboard effect instance context!");
            continue;
        }
        const CEkString typeName = effect->getEffectName();
        CEkStoryboardBaseFilter* filter = chain->findFilter(typeName);
        if (!filter) {
            ekWarning("Failed to find filter effect %s", typeName.toUtf8().constData());
            continue;
        }
        // Every frame of one call shares the input's geometry, so the
        // identity test looks at the input.
        filter->setResourceFolder(resourceFolder);
        if (filter->testIdentity(context, time, input)) {
            // The filter belongs to the chain and outlives this call, so the folder is cleared on
            // this path as well; otherwise it would linger until the next use.
            filter->setResourceFolder(CEkString());
            continue;
        }
        IEkVideoFrame* filtered = renderFiltered(filter, context, time, rgbGain, current.get(),
                                                 input, chain->getFrameAllocator(), sceneBounding);
        // Cleared before the result is tested, so that a failed render does not leave the folder
        // set.
        filter->setResourceFolder(CEkString());
        // If the second of three effects fails, the output is the first one's frame and the third
        // is not tried.
        if (!filtered)
            break;
        // The old frame is replaced only now because the filter was still reading it during the
        // render.
        current.reset(filtered);
    }
    *output = current.take();
}
