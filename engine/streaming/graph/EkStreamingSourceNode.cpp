/*
 * Brings frames into the graph, either a track's decoded frame or the output of a nested
 * timeline's graph. A plain source returns its input with an added reference, so the caller gets
 * one of its own. A timeline source without a sub-graph behaves the same way.
 */
#include "engine/streaming/graph/EkStreamingSourceNode.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

namespace {

IEkVideoFrame* withReference(IEkVideoFrame* frame)
{
    if (frame)
        frame->AddRef();
    return frame;
}

} // namespace

CEkStreamingSourceNode::CEkStreamingSourceNode(CEkStreamingVideoGraph* graph, int32_t trackIndex,
                                               bool auxiliary)
    : CEkBaseStreamingGraphNode(graph, 1), m_trackIndex(trackIndex), m_auxiliary(auxiliary)
{
}

IEkVideoFrame* CEkStreamingSourceNode::process()
{
    return withReference(inputFrame(0));
}

CEkStreamingTimelineSourceNode::CEkStreamingTimelineSourceNode(CEkStreamingVideoGraph* graph,
                                                               int32_t trackIndex)
    : CEkStreamingSourceNode(graph, trackIndex, false)
{
}

IEkVideoFrame* CEkStreamingTimelineSourceNode::process()
{
    if (!m_subGraph)
        return CEkStreamingSourceNode::process();
    if (m_subGraph->isEvaluated())
        return m_subGraph->takeOutput();
    if (m_subGraph->hasReadySource())
        m_subGraph->evaluateReadySources();
    // Null even if the sub-graph has just finished: its output is taken by a later call, which
    // finds it evaluated.
    return nullptr;
}
