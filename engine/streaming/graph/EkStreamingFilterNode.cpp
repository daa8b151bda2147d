/*
 * Applies a clip's filter by supplying the shared renderFilter steps with what the clip and its
 * callback know. The callback provides the effect's record and fills its settings, while the
 * clip's properties decide whether the filter works in its input's geometry or in the timeline's.
 * Just before the render, prepareRender hands the node's external context to the two effects that
 * take one.
 */
#include "engine/streaming/graph/EkStreamingFilterNode.h"

#include "engine/effects/beauty/arscene/EkARSceneContextInterface.h"
#include "engine/effects/framework/EkCustomGpuVideoEffectContext.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/project/EkClipCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

CEkStreamingFilterNode::CEkStreamingFilterNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                                               const CEkByteArray& effectName,
                                               CEkStreamingClip* clip, int64_t fxId)
    : CEkStreamingFilterLikeNode(graph, inputCount, effectName), m_clip(clip), m_fxId(fxId),
      m_clipProperties(clip)
{
}

IEkVideoFrame* CEkStreamingFilterNode::process()
{
    // The later steps use the callback without testing it, so this check must come first. A clip
    // without one gives no frame, not the unfiltered input.
    if (!m_clip->callback)
        return nullptr;
    return renderFilter();
}

bool CEkStreamingFilterNode::fetchFxInfo(SEkGraphFxInfo* info) const
{
    return EkGetClipFxInfo(m_clip->callback, m_fxId, info);
}

// A record marked `firstOverlay` brings its own in and out points; otherwise the filter's time
// range is the clip's effective one.
void CEkStreamingFilterNode::settingsRange(const SEkGraphFxInfo& info, int64_t* start,
                                           int64_t* end) const
{
    *start = info.firstOverlay ? info.inPoint : m_clip->effectiveIn;
    *end = info.firstOverlay ? info.outPoint : m_clip->effectiveOut;
}

bool CEkStreamingFilterNode::ownGeometry(const SEkGraphFxInfo& info) const
{
    // Both the aspect flag and the render geometry go by this answer, so the settings and the
    // output frame agree on whose shape is used.
    return info.raw || m_clipProperties.get().originalRender;
}

uint32_t CEkStreamingFilterNode::settingsAspectFlag(const SEkGraphFxInfo& info) const
{
    return ownGeometry(info) ? inputAspectFlag() : graph()->timeline()->aspectRatioFlag();
}

bool CEkStreamingFilterNode::setupSettings(const SEkGraphFxInfo&, IEkEffectSettings* settings) const
{
    return m_clip->callback->setupFxSettings(m_fxId, settings, true);
}

SEkVideoResolution CEkStreamingFilterNode::renderGeometry(const SEkGraphFxInfo& info) const
{
    const SEkVideoResolution& output = graph()->outputResolution();
    // Input 0 is present here because renderFilter returns earlier without it. Its geometry is
    // used with the output's HDR mode.
    if (ownGeometry(info))
        return EkGraphFrameGeometry(inputFrame(0), output.hdrMode);
    // A proxy scale of 1/2 scales the timeline's full resolution by half; an unset one gives the
    // graph's output resolution.
    return EkGraphProxyGeometry(m_clipProperties.get().proxyScale,
                                graph()->timeline()->videoResolution(), output);
}

void CEkStreamingFilterNode::prepareRender(const SEkGraphFxInfo& info) const
{
    if (!info.engineEffect)
        return;
    const CEkByteArray name = info.name();
    // An "ar scene" detects on the picture the processor found for the track.
    if (name == "ar scene") {
        // Stays null when there is no external context or when it isn't a video frame. The
        // hand-over below is made in either case, once per render.
        IEkVideoFrame* host = nullptr;
        if (externalContext())
            externalContext()->QueryInterface(EkIID_IEkVideoFrame, reinterpret_cast<void**>(&host));
        EkHandHostFrameToARScene(info.engineEffect, host);
        // QueryInterface added a reference, which is dropped after the hand-over.
        if (host)
            host->Release();
        return;
    }
    // A "custom gpu" renderer receives what the processor found for the
    // track (the captured frame or the frame's own object).
    if (name != "custom gpu")
        return;
    IEkCustomGpuVideoEffectContext* context = nullptr;
    if (info.engineEffect->QueryInterface(EkIID_IEkCustomGpuVideoEffectContext,
                                          reinterpret_cast<void**>(&context)) < 0 ||
        !context)
        return;
    // The external context is passed on as it is, null included, so each run replaces what the
    // previous one set.
    context->SetUserObject(externalContext());
    context->Release();
}
