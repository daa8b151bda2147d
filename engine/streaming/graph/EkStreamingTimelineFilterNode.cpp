/*
 * Draws one timeline filter, such as a caption or sticker, over the picture at input 0. process()
 * looks up the filter, prepares its effect and settings, reads the overlay values and then renders
 * onto a 360-degree picture, into a new frame or into the input itself. A filter that is unknown
 * or not active at the stream time passes the picture on unchanged, while a missing callback,
 * effect, input or settings object gives null. The node holds a reference to its timeline for its
 * whole life.
 */
#include "engine/streaming/graph/EkStreamingTimelineFilterNode.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingTrackFilterNode.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

namespace {

// Caption parameters: the 360-degree switch, whether the caption reports
// its values, and the seven values in the order they travel with the frame.
constexpr int32_t kCaptionPanoramaParam = 910;
constexpr int32_t kCaptionReportsValuesParam = 610;
// The position here is the position in the reported array: parameter 710 becomes values[0] and 900
// becomes values[6].
constexpr int32_t kCaptionValueParams[7] = {710, 720, 730, 740, 750, 800, 900};
constexpr int32_t kStickerPanoramaParam = 1910;

} // namespace

CEkStreamingTimelineFilterNode::CEkStreamingTimelineFilterNode(CEkStreamingVideoGraph* graph,
                                                               uint32_t inputCount,
                                                               const CEkByteArray& effectName,
                                                               CEkStreamingTimeline* timeline,
                                                               int64_t filterId, bool renderInPlace)
    : CEkStreamingFilterLikeNode(graph, inputCount, effectName), m_timeline(timeline),
      m_filterId(filterId), m_mappingEffectName("panoramic mapping"), m_renderInPlace(renderInPlace)
{
    // Balanced by the release in the destructor; it keeps the timeline valid for the calls the
    // other methods make on it.
    m_timeline->addRef();
}

CEkStreamingTimelineFilterNode::~CEkStreamingTimelineFilterNode()
{
    m_timeline->release();
}

bool CEkStreamingTimelineFilterNode::fetchFxInfo(SEkGraphFxInfo* info) const
{
    // False both for an unknown filter and for one that does not cover the stream time. The range
    // is tested only once the lookup has filled the info.
    return EkGetTimelineFilterInfo(m_timeline->timelineCallback(), m_filterId, info) &&
           info->covers(graph()->streamTime());
}

void CEkStreamingTimelineFilterNode::settingsRange(const SEkGraphFxInfo& info, int64_t* start,
                                                   int64_t* end) const
{
    *start = info.inPoint;
    *end = info.outPoint;
}

uint32_t CEkStreamingTimelineFilterNode::settingsAspectFlag(const SEkGraphFxInfo&) const
{
    return m_timeline->aspectRatioFlag();
}

bool CEkStreamingTimelineFilterNode::setupSettings(const SEkGraphFxInfo& info,
                                                   IEkEffectSettings* settings) const
{
    // On failure the times are left alone; process() then passes the picture on without drawing.
    if (!m_timeline->timelineCallback()->setupTimelineFilterSettings(m_filterId, settings))
        return false;
    // The timeline may have moved the time; the filter draws at the frame's.
    settings->SetTimes(graph()->streamTime(), info.inPoint, info.outPoint);
    return true;
}

SEkVideoResolution CEkStreamingTimelineFilterNode::renderGeometry(const SEkGraphFxInfo&) const
{
    return graph()->outputResolution();
}

IEkVideoFrame* CEkStreamingTimelineFilterNode::process()
{
    SEkTimelineCallback* callback = m_timeline->timelineCallback();
    if (!callback) {
        ekCritical() << "Timeline call is missing!";
        return nullptr;
    }
    SEkGraphFxInfo info;
    // Looked up directly rather than through fetchFxInfo(), because a known caption is put to the
    // host for admission even when the stream time lies outside its range.
    const bool known = EkGetTimelineFilterInfo(callback, m_filterId, &info);
    if (known && info.firstOverlay)
        host()->admitCaption(m_filterId, callback);
    if (!known || !info.covers(graph()->streamTime()))
        return passThrough();
    const SEkEffectInfo* effectInfo = nullptr;
    IEkVideoEffect* effect = ownEffect(&effectInfo);
    if (!effect || !inputFrame(0))
        return nullptr;
    // An effect that needs a context cannot draw without the filter's engine effect, so the
    // picture goes on unchanged.
    if ((effectInfo->flags & EkVideoEffectNeedsContext) && !info.engineEffect)
        return passThrough();
    // Stays null for an effect that needs no settings, unless the half-float step below has to
    // create them.
    IEkEffectSettings* settings = nullptr;
    PanoramaMode mode = NoPanorama;
    if (effectInfo->flags & EkVideoEffectNeedsSettings) {
        settings = runSettings(effect);
        if (!settings)
            return nullptr;
        settings->SetTimes(graph()->streamTime(), info.inPoint, info.outPoint);
        settings->SetAspectRatio(EkAspectRatioFlagToIndex(settingsAspectFlag(info)));
        if (!setupSettings(info, settings))
            return passThrough();
        // Has to follow setupSettings(), which puts in the filter values that are read here.
        // Without settings the mode stays NoPanorama.
        mode = readOverlayValues(info, settings);
    }
    // A half-float picture needs the SDR to HDR gain, and the settings are its only carrier, so
    // they are created here even for an effect that did not ask for any.
    if (EkIsHalfFloatFrame(inputFrame(0))) {
        if (!settings)
            settings = runSettings(effect);
        if (!settings)
            return nullptr;
        settings->SetSdrToHdrGain(graph()->halfFloatGain());
    }
    IEkVideoFrame* result = render(effect, settings, info, mode);
    // Called for a null result as well, so a failed render also goes through finishFilter().
    return finishFilter(settings, info, result);
}

CEkStreamingTimelineFilterNode::PanoramaMode
CEkStreamingTimelineFilterNode::readOverlayValues(const SEkGraphFxInfo& info,
                                                  IEkEffectSettings* settings)
{
    EkGraphRequestOverlay(*graph(), info, settings);
    // The first overlay kind is tested first and always returns, so a filter marked as both kinds
    // is treated as a caption.
    if (info.firstOverlay) {
        const bool panorama = settings->GetBooleanVal(kCaptionPanoramaParam);
        // The values go to the graph whether or not the caption is panoramic.
        if (settings->GetBooleanVal(kCaptionReportsValuesParam)) {
            float values[7];
            for (int i = 0; i < 7; ++i)
                values[i] = float(settings->GetFloatVal(kCaptionValueParams[i]));
            graph()->setCaptionValues(values);
        }
        return panorama ? CaptionPanorama : NoPanorama;
    }
    if (info.secondOverlay)
        return settings->GetBooleanVal(kStickerPanoramaParam) ? StickerPanorama : NoPanorama;
    return NoPanorama;
}

IEkVideoFrame* CEkStreamingTimelineFilterNode::render(IEkVideoEffect* effect,
                                                      IEkEffectSettings* settings,
                                                      const SEkGraphFxInfo& info, PanoramaMode mode)
{
    // Takes precedence over drawing in place: a panoramic filter always produces a new frame, even
    // when m_renderInPlace is set.
    if (mode != NoPanorama)
        return renderPanoramic(effect, settings, info, mode);
    if (!m_renderInPlace)
        return renderInputs(effect, settings, info.engineEffect, graph()->outputResolution(),
                            finishKeepsResult(settings));
    // Input 0 is both source and target here, so its pixels are changed, and the spec follows that
    // frame's own size rather than the graph's output resolution.
    IEkVideoFrame* target = inputFrame(0);
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(EkGraphFrameGeometry(target, 0));
    if (EkRenderVideoEffectToFrame(effect, inputFrames(), inputCount(), settings, info.engineEffect,
                                   1, &spec, target, knownManager(effect)) < 0)
        return nullptr;
    // The input keeps its own reference; the added one belongs to the caller, as with a newly
    // rendered frame.
    return EkGraphAddRef(target);
}
