/*
 * Draws one filter of a track through the inherited renderFilter, with overrides that supply the
 * filter's time range, aspect, settings and render size. What describes the filter comes from the
 * track's callback, so process checks that pointer before anything else uses it. The overlay
 * switches for the editor are set as the last step of the settings and touch seek frames only.
 */
#include "engine/streaming/graph/EkStreamingTrackFilterNode.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

namespace {

// Request flags that ask seek frames for the editing overlays.
constexpr int32_t kCaptionOverlayFlag = 0x2;
constexpr int32_t kStickerOverlayFlag = 0x4;
// Boolean parameters that switch those overlays on.
constexpr int32_t kCaptionOverlayParam = 600;
constexpr int32_t kStickerOverlayParam = 1100;

} // namespace

// The first overlay kind wins: with flags 0x6 and firstOverlay set, only parameter 600 is switched
// on. A second overlay with flag 0x4 gets parameter 1100.
void EkGraphRequestOverlay(const CEkStreamingVideoGraph& graph, const SEkGraphFxInfo& info,
                           IEkEffectSettings* settings)
{
    if (!graph.isSeek())
        return;
    if (info.firstOverlay) {
        if (graph.requestFlags() & kCaptionOverlayFlag)
            settings->SetBooleanVal(kCaptionOverlayParam, true);
    }
    else if (info.secondOverlay && (graph.requestFlags() & kStickerOverlayFlag)) {
        settings->SetBooleanVal(kStickerOverlayParam, true);
    }
}

// The track is held as a bare pointer without a reference, so it must outlive the node.
CEkStreamingTrackFilterNode::CEkStreamingTrackFilterNode(CEkStreamingVideoGraph* graph,
                                                         uint32_t inputCount,
                                                         const CEkByteArray& effectName,
                                                         CEkStreamingTrack* track, int64_t filterId,
                                                         bool originalRender)
    : CEkStreamingFilterLikeNode(graph, inputCount, effectName), m_track(track),
      m_filterId(filterId), m_originalRender(originalRender)
{
}

IEkVideoFrame* CEkStreamingTrackFilterNode::process()
{
    // The overrides below use the callback without a check of their own.
    if (!m_track->callback) {
        ekCritical() << "Callback is missing!";
        return nullptr;
    }
    return renderFilter();
}

bool CEkStreamingTrackFilterNode::fetchFxInfo(SEkGraphFxInfo* info) const
{
    // The info has to be filled before covers can test its span against the stream time.
    return EkGetTrackFilterInfo(m_track->callback, m_filterId, info) &&
           info->covers(graph()->streamTime());
}

void CEkStreamingTrackFilterNode::settingsRange(const SEkGraphFxInfo& info, int64_t* start,
                                                int64_t* end) const
{
    *start = info.inPoint;
    *end = info.outPoint;
}

uint32_t CEkStreamingTrackFilterNode::settingsAspectFlag(const SEkGraphFxInfo&) const
{
    return m_originalRender ? inputAspectFlag() : graph()->timeline()->aspectRatioFlag();
}

bool CEkStreamingTrackFilterNode::setupSettings(const SEkGraphFxInfo& info,
                                                IEkEffectSettings* settings) const
{
    // A track's refusal does not keep the filter from drawing.
    m_track->callback->setupTrackFilterSettings(m_filterId, settings);
    // Runs after the callback, so the overlay switch stands whatever the callback wrote to that
    // parameter.
    EkGraphRequestOverlay(*graph(), info, settings);
    return true;
}

SEkVideoResolution CEkStreamingTrackFilterNode::renderGeometry(const SEkGraphFxInfo&) const
{
    const SEkVideoResolution& output = graph()->outputResolution();
    if (m_originalRender)
        return EkGraphFrameGeometry(inputFrame(0), output.hdrMode);
    // Read once per node and kept across restarts of the graph, so a later change of the property
    // shows only in a new node.
    if (!m_proxyScaleRead) {
        CEkVariant proxy;
        m_track->callback->getPropertyValue(&proxy, CEkString("videotrack-proxy-scale"));
        m_proxyScale = proxy.toULongLong();
        m_proxyScaleRead = true;
    }
    return EkGraphProxyGeometry(m_proxyScale, graph()->timeline()->videoResolution(), output);
}
