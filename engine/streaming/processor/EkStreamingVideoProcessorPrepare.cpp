/*
 * Turns a source frame into a GPU frame that the streaming graph can use. prepareSourceFrame
 * uploads the frame if needed, settles the target size and then takes one route: hand the frame on
 * unchanged, turn it upright, position it, run the clip's positioner effect through
 * renderPositioner, or convert it fully. Whichever route is taken, the caller receives a reference
 * of its own to release, or null on failure. The input frame remains the caller's.
 */
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/processor/EkConvertSourceVideoFrame.h"
#include "engine/streaming/processor/EkPositionVideoFrame.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

namespace {

// Reads the out frame only after the call that fills it has run: the
// frame is passed by address, since argument order is unspecified.
IEkVideoFrame* takeResult(EkResult result, IEkVideoFrame** out)
{
    IEkVideoFrame* frame = *out;
    if (EkSucceeded(result))
        return frame;
    // A failed call may still have written a frame; it is released here so that the caller sees
    // plain null and nothing leaks.
    if (frame)
        frame->Release();
    return nullptr;
}

// The record a clip's description asks for.
SEkPositionRecord positionRecordOf(const CEkSourceVideoFrameDesc& description)
{
    SEkPositionRecord record;
    record.panAndScan = description.flags & EkSourceFramePanAndScan;
    record.ambiguousCrop = description.flags & EkSourceFrameNoAmbiguousCrop;
    record.pan = description.pan;
    record.scan = description.scan;
    record.opacity = description.opacity;
    record.gain = description.hdrGain;
    record.backgroundMode = description.backgroundMode;
    const float* colour = description.backgroundColor;
    record.backgroundColor = {colour[0], colour[1], colour[2], colour[3]};
    return record;
}

// The frame's own geometry at the target's proxy scale, for clips the
// graph positions itself; halved until it has at most `largestArea` pixels,
// which the frame pool holds.
SEkVideoResolution ownGeometry(IEkVideoFrame* frame, const SEkVideoResolution& target,
                               uint64_t largestArea)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    SEkVideoResolution own;
    const int32_t rotation = frame->GetDisplayRotation();
    // Rotations 1 and 3 lay the picture on its side, so a 1920x1080 rectangle counts as 1080x1920.
    const bool sideways = rotation == 1 || rotation == 3;
    own.imageWidth = uint32_t(sideways ? rect.height : rect.width);
    own.imageHeight = uint32_t(sideways ? rect.width : rect.height);
    frame->GetPixelAspectRatio(&own.imagePAR);
    frame->GetProxyScale(&own.proxyScale);
    own.hdrMode = target.hdrMode;
    const SEkRational& proxy = own.proxyScale;
    // The frame's own scale is undone before the target's is applied. A 960x540 frame at scale 1/2
    // first becomes 1920x1080 at 1/1, and only then is reduced to the target's scale. With equal
    // scales the size is kept, which avoids rounding twice, and the test for positive terms keeps
    // the division away from zero.
    if (!(proxy == target.proxyScale) && proxy.num > 0 && proxy.den > 0) {
        own.imageWidth = uint32_t(double(own.imageWidth) * proxy.den / proxy.num + 0.5);
        own.imageHeight = uint32_t(double(own.imageHeight) * proxy.den / proxy.num + 0.5);
        own.proxyScale = {1, 1};
        own = EkScaleVideoResolution(own, target.proxyScale);
    }
    return EkHalveToArea(own, largestArea);
}

} // namespace

// True when the frame can be handed on without any rendering: it is already on the GPU and the
// description asks for neither raw treatment nor conversion.
bool CEkStreamingVideoProcessor::preparesAsItself(IEkVideoFrame* frame,
                                                  const CEkSourceVideoFrameDesc& description)
{
    return frame->GetMemoryLocation() == EkMemoryLocationGpu && !description.rawFirst &&
           !(description.flags & EkSourceFrameNeedsConversion);
}

IEkVideoFrame* CEkStreamingVideoProcessor::prepareSourceFrame(
    IEkVideoFrame* frame, CEkStreamingTimeline* timeline, bool auxiliaryTrack,
    const SEkVideoResolution& resolution, const CEkSourceVideoFrameDesc& description,
    int64_t streamTime)
{
    if (!frame)
        return nullptr;
    if (preparesAsItself(frame, description)) {
        EkWaitVideoFrameSyncObject(frame);
        // The extra reference makes this frame the caller's to release, just like a newly rendered
        // one.
        frame->AddRef();
        return frame;
    }
    IEkVideoEffectResourceManager* manager = gpu().resourceManager();
    IEkVideoFrameAllocator* allocator = gpu().gpuAllocator();
    // A GPU frame is read as it is, borrowed from the caller; only an
    // upload is held here.
    CEkVideoFrameRef uploaded;
    IEkVideoFrame* onGpu = frame;
    if (frame->GetMemoryLocation() != EkMemoryLocationGpu) {
        if (EkFailed(EkUploadVideoFrameToGpu(frame, manager, uploaded.receive()))) {
            ekCritical("Failed to upload video frame to GPU!");
            return nullptr;
        }
        // The reference in uploaded ends with this function, so any route that returns this very
        // frame has to add its own.
        onGpu = uploaded.get();
    }
    else {
        EkWaitVideoFrameSyncObject(frame);
    }
    SEkVideoResolution target = resolution;
    const SEkRational& proxy = description.proxyScale;
    // A valid proxy scale in the description overrides the resolution passed in and is applied to
    // the timeline's full size; a zero or negative term leaves the passed resolution in force.
    if (proxy.num > 0 && proxy.den > 0)
        target = EkScaleVideoResolution(timeline->videoResolution(), proxy);

    IEkVideoFrame* prepared = nullptr;
    if (description.rawFirst) {
        // From here only the HDR mode and proxy scale of the earlier target count, as the size
        // comes from the frame itself. Image clips are just turned upright. Other clips are
        // positioned with a default record, so the description's pan, opacity and background are
        // not applied at this stage.
        target = ownGeometry(
            onGpu, target,
            EkLargestOwnPictureArea(m_engine->componentMemoryBudget(EkFramePoolVideoProcessor)));
        if (description.flags & EkSourceFrameImageClip)
            return EkRenderFrameUpright(onGpu, manager, allocator);
        return takeResult(
            EkPositionVideoFrame(onGpu, target, manager, allocator, SEkPositionRecord(), &prepared),
            &prepared);
    }
    // Only a frame uploaded above gets here without needing conversion, because a GPU frame in
    // that state has already returned through preparesAsItself. The added reference keeps it alive
    // after uploaded lets go.
    if (!(description.flags & EkSourceFrameNeedsConversion)) {
        onGpu->AddRef();
        return onGpu;
    }
    // The positioner is looked up through the clip on the description's track, and auxiliary
    // tracks are refused with null.
    if (description.positionerEnabled) {
        if (auxiliaryTrack) {
            ekDebug("can not reach here!");
            return nullptr;
        }
        return renderPositioner(onGpu, timeline, target, description, streamTime);
    }
    // Positioning alone is enough for clips that are neither images nor limited to a region of
    // interest; those two go through the full conversion.
    if (!(description.flags & (EkSourceFrameImageClip | EkSourceFrameRegionOfInterest)))
        return takeResult(EkPositionVideoFrame(onGpu, target, manager, allocator,
                                               positionRecordOf(description), &prepared),
                          &prepared);
    return EkConvertSourceVideoFrame(onGpu, target, manager, allocator, description);
}

// Renders the clip's positioner effect over an upright copy of the frame into a newly allocated
// frame of the target size. The effect, its settings and its parameters all come from the clip's
// callback, and a failure at any step gives null.
IEkVideoFrame* CEkStreamingVideoProcessor::renderPositioner(
    IEkVideoFrame* frame, CEkStreamingTimeline* timeline, const SEkVideoResolution& target,
    const CEkSourceVideoFrameDesc& description, int64_t streamTime)
{
    IEkVideoEffectResourceManager* manager = gpu().resourceManager();
    CEkVideoFrameRef upright;
    *upright.receive() = EkRenderFrameUpright(frame, manager, gpu().gpuAllocator());
    if (!upright)
        return nullptr;
    const CEkStreamingClip* clip = timeline->findClipAtTime(description.trackIndex, streamTime);
    int64_t fxId = -1;
    // The id starts at -1, so a callback that reports success without writing an id is rejected as
    // well.
    if (!clip || !clip->callback || !clip->callback->getPositionerFxId(&fxId) || fxId < 0) {
        ekCritical("Positioner effect is invalid!");
        return nullptr;
    }
    SEkClipFxInfo info;
    if (!clip->callback->getFxInfo(fxId, &info, true)) {
        ekCritical("Positioner effect get info is invalid!");
        return nullptr;
    }
    IEkVideoEffect* effect = getVideoEffect(info.engineEffectName.toUtf8());
    IEkEffectSettings* settings = nullptr;
    if (!effect || !info.descriptor || EkFailed(info.descriptor->CreateSettings(&settings)) ||
        !settings) {
        // The effect may have been obtained even though its settings could not be created, so it
        // is released before leaving.
        if (effect)
            effect->Release();
        return nullptr;
    }
    settings->SetTimes(streamTime, clip->sequenceIn, clip->sequenceOut);
    // Both sides are cast before dividing, since integer division would turn 1080 / 1920 into 0.
    settings->SetAspectRatio(EkAspectRatioFlagToIndex(
        EkGetAspectRatioFlag(float(target.imageWidth) / float(target.imageHeight))));
    clip->callback->setupFxSettings(fxId, settings, true);
    // A half-float input gets the clip's HDR gain and a half-float output texture; any other input
    // gets neither.
    const bool halfFloat = EkcIsHalfFloatTexturePixelFormat(upright->GetPixelFormat());
    if (halfFloat)
        settings->SetSdrToHdrGain(description.hdrGain);
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(target);
    CEkVideoFrameRef output;
    *output.receive() = EkGraphAllocate(this, target, EkGraphTexturePixelFormat(halfFloat));
    IEkVideoFrame* input = upright.get();
    // If the allocation failed, the render is skipped by the short circuit, yet control still
    // reaches the two releases below. Returning earlier would leak the settings and the effect.
    const bool rendered =
        output && EkSucceeded(EkRenderVideoEffectToFrame(
                      effect, &input, 1, settings, info.engineEffect, 0, &spec, output.get()));
    settings->Release();
    effect->Release();
    if (!rendered)
        return nullptr;
    // The local reference is dropped on return, so this one is what the caller receives.
    output->AddRef();
    return output.get();
}
