/*
 * Builds small timelines for graph tests and turns the graphs made from them into text. Tracks,
 * clips and transitions go into an engine timeline description together with fake callback objects
 * that the scene owns. The first call that needs the compiled timeline creates it from that
 * description and keeps it, so everything has to be added before the first graph is asked for.
 * Each graph request then looks up the clips at a time on that one timeline and hands them to the
 * graph builder. The dump works on any finished graph and walks from the nodes without a consumer
 * down to the sources.
 */
#include "tests/engine/streaming/graph/EkGraphTestScene.h"

#include "engine/streaming/timeline/EkStreamingTransition.h"
#include "engine/streaming/graph/EkStreamingCompositorNode.h"
#include "engine/streaming/graph/EkStreamingFilterNode.h"
#include "engine/streaming/graph/EkStreamingPositionerNode.h"
#include "engine/streaming/graph/EkStreamingSourceNode.h"
#include "engine/streaming/graph/EkStreamingTimelineFilterNode.h"
#include "engine/streaming/graph/EkStreamingTrackFilterNode.h"
#include "engine/streaming/graph/EkStreamingTransitionNode.h"

#include <gtest/gtest.h>

CGraphTestScene::CGraphTestScene(uint32_t width, uint32_t height)
{
    resolution.imageWidth = width;
    resolution.imageHeight = height;
    // The callback goes in by address, so filters and fill functions a test puts on
    // timelineCallback afterwards are still found when a graph is built or run.
    m_description = std::make_unique<CEkEngineTimeline>(resolution, SEkRational{25, 1}, 1, 48000, 2,
                                                        &timelineCallback);
}

CGraphTestScene::~CGraphTestScene()
{
    // Null when no test asked for the compiled timeline. The destructor body runs before the
    // members go, so the description and the fakes still exist while the timeline is released.
    if (m_timeline)
        m_timeline->release();
}

CGraphFakeTrack& CGraphTestScene::addTrack()
{
    // A deque keeps references to its elements valid when more are appended at the end. Both the
    // description and the test hold on to the address of this fake, which a growing vector would
    // move.
    m_tracks.emplace_back();
    m_description->appendVideoTrack(&m_tracks.back(), false);
    return m_tracks.back();
}

CGraphFakeClip& CGraphTestScene::addClip(uint32_t track, int64_t in, int64_t out,
                                         uint32_t mediaType)
{
    m_clips.emplace_back();
    CGraphFakeClip* clip = &m_clips.back();
    // The number is the clip count over all tracks, taken after the append: the first clip is
    // clip1.mp4, and a video clip added after one video and one image clip is clip3.mp4.
    const CEkString path(("clip" + std::to_string(m_clips.size()) + ".mp4").c_str());
    bool added = false;
    // The 0 and out - in arguments give a span as long as the clip wherever it lies: a clip from 4
    // s to 8 s passes 0 and 4 s. Still images take no such span.
    if (mediaType == EkEngineMediaTimeline)
        added = m_description->addTimelineClipToVideoTrack(track, 7, in, out, 0, out - in, false,
                                                           clip, -1);
    else if (mediaType == EkEngineMediaImage)
        added = m_description->addImageClip(track, CEkString("still.png"), in, out, clip);
    else
        added = m_description->addVideoClip(track, path, in, out, 0, out - in, false, clip, -1);
    EXPECT_TRUE(added);
    return *clip;
}

CGraphFakeTransition& CGraphTestScene::addTransition(uint32_t track, int64_t sourceIn,
                                                     int64_t effectIn, int64_t effectOut,
                                                     const char* name,
                                                     std::vector<CEkByteArray> subEffects)
{
    m_transitions.emplace_back();
    // The fake must exist before this call, which takes its address. Tests change the returned
    // fake afterwards, for example its duration ratio, as long as the timeline is not compiled
    // yet.
    EXPECT_TRUE(m_description->addVideoTransition(track, sourceIn, effectIn, effectOut,
                                                  CEkByteArray(name), &m_transitions.back(),
                                                  subEffects));
    return m_transitions.back();
}

CEkStreamingTimeline* CGraphTestScene::timeline()
{
    // Later additions to the description do not reach a timeline that is already here; a test that
    // needs another layout makes another scene.
    if (!m_timeline)
        m_timeline = CEkStreamingTimeline::create(m_description.get());
    return m_timeline;
}

CEkStreamingVideoGraph* CGraphTestScene::graphAt(IEkStreamingGraphHost* host, int64_t time,
                                                 bool seek, int32_t requestFlags, float gain,
                                                 int hdrMode)
{
    std::vector<CEkStreamingClip*> clips;
    uint8_t pairMode = 0;
    timeline()->getVideoSectionClips(time, &clips, &pairMode);
    SEkStreamingOperation request;
    request.setTimeline(timeline());
    request.topLevel = true;
    request.streamTime = time;
    request.resolution = resolution;
    // Set after the whole resolution was copied in, since the copy would overwrite it; the scene's
    // own resolution keeps its mode for the next request.
    request.resolution.hdrMode = hdrMode;
    request.seek = seek;
    request.requestFlags = requestFlags;
    request.halfFloatGain = gain;
    // The caller owns the graph and has to check for null.
    return EkCreateStreamingVideoGraph(host, request, clips, pairMode != 0);
}

namespace {

std::string describe(const CEkBaseStreamingGraphNode* node)
{
    // Sources have to be sorted out first, because the static cast below takes whatever is left
    // for an effect node.
    if (auto* source = dynamic_cast<const CEkStreamingSourceNode*>(node)) {
        const std::string track = std::to_string(source->trackIndex());
        if (node->kind() == EkGraphNodeTimelineSource)
            return "timeline source " + track;
        return (source->isAuxiliary() ? "aux source " : "source ") + track;
    }
    auto* effect = static_cast<const CEkStreamingEffectNode*>(node);
    const std::string name = effect->effectName().constData();
    if (auto* filter = dynamic_cast<const CEkStreamingFilterNode*>(node))
        return "clip fx " + name + " #" + std::to_string(filter->fxId());
    if (dynamic_cast<const CEkStreamingPositionerNode*>(node))
        return "positioner";
    if (auto* filter = dynamic_cast<const CEkStreamingTrackFilterNode*>(node))
        return "track fx " + name + " #" + std::to_string(filter->filterId()) +
               (filter->isOriginalRender() ? " original" : "");
    if (auto* filter = dynamic_cast<const CEkStreamingTimelineFilterNode*>(node))
        return "timeline fx " + name + " #" + std::to_string(filter->filterId()) +
               (filter->rendersInPlace() ? " in place" : "");
    if (dynamic_cast<const CEkStreamingTransitionNode*>(node))
        return "transition " + name;
    if (auto* sub = dynamic_cast<const CEkStreamingTransitionFilterNode*>(node))
        return "transition fx " + name + " [" + std::to_string(sub->subEffectIndex()) + "]";
    // Reached by elimination with an unchecked cast, so a new kind of node needs its own branch
    // above this line.
    auto* compositor = static_cast<const CEkStreamingCompositorNode*>(node);
    // Modes 0 and 3 give "compositor modes 0,3"; without modes the text is just "compositor".
    std::string modes;
    for (int32_t mode : compositor->blendingModes())
        modes += (modes.empty() ? " modes " : ",") + std::to_string(mode);
    return "compositor" + modes;
}

void dump(const CEkBaseStreamingGraphNode* node, int depth, std::string* text)
{
    *text += std::string(size_t(depth) * 2, ' ') + describe(node) + "\n";
    if (node->kind() == EkGraphNodeSource || node->kind() == EkGraphNodeTimelineSource)
        return;
    for (uint32_t i = 0; i < node->inputCount(); ++i) {
        const SEkGraphInputSlot& slot = node->input(i);
        // An input without a producer is either filled with nothing, "(none)", or still waiting to
        // be filled, "(open)".
        if (slot.producer)
            dump(slot.producer, depth + 1, text);
        else
            *text +=
                std::string(size_t(depth + 1) * 2, ' ') + (slot.filled ? "(none)\n" : "(open)\n");
    }
}

} // namespace

std::string EkDumpGraph(const CEkStreamingVideoGraph& graph)
{
    std::string text;
    for (const CEkBaseStreamingGraphNode* node : graph.nodes()) {
        // Only roots start a tree; the other nodes are printed below the node that consumes them.
        // Several roots would follow each other, each at depth 0.
        if (!node->consumer())
            dump(node, 0, &text);
    }
    return text;
}
