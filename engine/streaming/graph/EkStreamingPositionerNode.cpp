/*
 * Brings a clip's frame to the timeline's proxy geometry by one of four routes, tried in a fixed
 * order: the clip's positioner effect, source conversion for images and regions of interest,
 * passing the frame on when nothing would change, and plain positioning. Clip values come partly
 * from the cached clip properties and partly from the clip's callback, which process() checks
 * before any helper uses it. The helpers therefore rely on being reached through process().
 */
#include "engine/streaming/graph/EkStreamingPositionerNode.h"

#include "engine/core/geometry/EkRect.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkClipCallback.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/processor/EkConvertSourceVideoFrame.h"
#include "engine/streaming/processor/EkPositionVideoFrame.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

namespace {

// Image clips in the project's media types.
constexpr uint32_t kImageMedia = EkEngineMediaImage;
// Image motion between the two regions.
constexpr int32_t kRegionMotion = 2;

} // namespace

CEkStreamingPositionerNode::CEkStreamingPositionerNode(CEkStreamingVideoGraph* graph,
                                                       CEkStreamingClip* clip)
    : CEkStreamingEffectNode(graph, 1, CEkByteArray("gpu_positioner")), m_clip(clip),
      m_clipProperties(clip)
{
}

IEkVideoFrame* CEkStreamingPositionerNode::process()
{
    SEkClipCallback* callback = m_clip->callback;
    if (!callback || !inputFrame(0))
        return nullptr;
    const SEkGraphClipProperties& properties = m_clipProperties.get();
    const SEkVideoResolution geometry = EkGraphProxyGeometry(
        properties.proxyScale, graph()->timeline()->videoResolution(), graph()->outputResolution());
    // Asked first, so a clip with a positioner effect never reaches the image motion or region of
    // interest handling below.
    int64_t positionerId = -1;
    if (callback->getPositionerFxId(&positionerId))
        return renderPositionerEffect(positionerId, geometry);
    if (m_clip->mediaType == kImageMedia || properties.regionOfInterest)
        return convertSourceFrame(geometry);
    IEkVideoFrame* input = inputFrame(0);
    // The HDR mode is copied from the target, and the comparison below does not look at it.
    const SEkVideoResolution own = EkGraphFrameGeometry(input, geometry.hdrMode);
    // A frame of the geometry needs no placing, but still its opacity.
    if (own.imageWidth == geometry.imageWidth && own.imageHeight == geometry.imageHeight &&
        own.imagePAR == geometry.imagePAR && own.proxyScale == geometry.proxyScale &&
        input->GetDisplayRotation() == 0 && properties.opacity >= 1.0f)
        return passThrough();
    // Reached when a single condition fails: a 1920x1080 frame that matches the target exactly
    // still comes here at opacity 0.5.
    return positionFrame(geometry);
}

IEkVideoFrame*
CEkStreamingPositionerNode::renderPositionerEffect(int64_t fxId, const SEkVideoResolution& geometry)
{
    SEkGraphFxInfo info;
    // An effect without information leaves the picture unplaced but visible, whereas an effect or
    // settings that cannot be had yield no frame at all.
    if (!EkGetClipFxInfo(m_clip->callback, fxId, &info))
        return passThrough();
    IEkVideoEffect* effect = takeEffect(info.name());
    if (!effect)
        return nullptr;
    IEkEffectSettings* settings = runSettings(effect);
    if (!settings)
        return nullptr;
    // The clip's own span, as the processor's positioning has it, not the one
    // its transitions widen: its in, out and loop animations are timed from
    // its start and up to its end.
    settings->SetTimes(graph()->streamTime(), m_clip->sequenceIn, m_clip->sequenceOut);
    // Times and aspect ratio are set before the callback fills in the parameters, so they are
    // already in the settings it receives.
    settings->SetAspectRatio(EkAspectRatioFlagToIndex(graph()->timeline()->aspectRatioFlag()));
    if (!m_clip->callback->setupFxSettings(fxId, settings, true))
        return passThrough();
    // Takes the address of the settings pointer and may change it, so the render below has to use
    // the pointer as it stands afterwards.
    if (!applyHalfFloatGain(effect, &settings))
        return nullptr;
    return renderInputs(effect, settings, info.engineEffect, geometry, true);
}

// Fills the description from the callback and the cached properties. Flags are added with "or", so
// those the description already has are kept.
void CEkStreamingPositionerNode::describeClip(CEkSourceVideoFrameDesc* description) const
{
    SEkClipCallback* callback = m_clip->callback;
    const bool image = m_clip->mediaType == kImageMedia;
    // A clip that is not an image gets here only through its region of interest, and then always
    // moves between the two regions.
    description->motionMode = image ? callback->getImageMotionMode() : kRegionMotion;
    const SEkGraphClipProperties& properties = m_clipProperties.get();
    if (properties.noAmbiguousCrop)
        description->flags |= EkSourceFrameNoAmbiguousCrop;
    if (callback->isImageMotionAnimationDisabled())
        description->flags |= EkSourceFrameMotionOff;
    // Opaque black is the colour used when the callback does not set one.
    SEkColor color{0.0f, 0.0f, 0.0f, 1.0f};
    description->backgroundMode = callback->getSourceBackground(&color);
    const float colorValues[4] = {color.red, color.green, color.blue, color.alpha};
    std::copy(colorValues, colorValues + 4, description->backgroundColor);
    // Progress runs over the effective span, not the sequence span that times the positioner
    // effect. From 1000 to 5000, a stream time of 2000 gives 0.25. An empty or reversed span gives
    // 0 and avoids the division.
    const int64_t length = m_clip->effectiveOut - m_clip->effectiveIn;
    description->motionProgress =
        length > 0 ? float(double(graph()->streamTime() - m_clip->effectiveIn) / double(length))
                   : 0.0f;
    description->opacity = properties.opacity;
    description->extraRotation = callback->getExtraRotation();
    callback->getImageMotionRegions(&description->motionStartRegion, &description->motionEndRegion);
    if (callback->regionsFollowRotation())
        description->flags |= EkSourceFrameRegionRotation;
    callback->getImageSourceRegion(&description->regionOfInterest);
}

IEkVideoFrame* CEkStreamingPositionerNode::convertSourceFrame(const SEkVideoResolution& geometry)
{
    // The description is reference counted: it is given up with release() rather than delete, and
    // only after the conversion that reads it has returned.
    CEkSourceVideoFrameDesc* description =
        new CEkSourceVideoFrameDesc(m_clip->mediaType == kImageMedia, false, 0, 0);
    describeClip(description);
    IEkVideoFrame* converted =
        EkConvertSourceVideoFrame(inputFrame(0), geometry, host()->effectResourceManager(),
                                  host()->gpuFrameAllocator(), *description);
    description->release();
    return converted;
}

// Fits the frame using pan and scan, opacity and background from the clip. A negative result from
// the positioning call becomes null.
IEkVideoFrame* CEkStreamingPositionerNode::positionFrame(const SEkVideoResolution& geometry)
{
    SEkClipCallback* callback = m_clip->callback;
    SEkPositionRecord record;
    record.panAndScan = callback->getPanAndScan(&record.pan, &record.scan);
    const SEkGraphClipProperties& properties = m_clipProperties.get();
    record.ambiguousCrop = properties.noAmbiguousCrop;
    record.opacity = properties.opacity;
    record.backgroundMode = callback->getSourceBackground(&record.backgroundColor);
    IEkVideoFrame* positioned = nullptr;
    if (EkPositionVideoFrame(inputFrame(0), geometry, host()->effectResourceManager(),
                             host()->gpuFrameAllocator(), record, &positioned) < 0)
        return nullptr;
    return positioned;
}
