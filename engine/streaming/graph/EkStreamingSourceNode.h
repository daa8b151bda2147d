#pragma once

#include "engine/streaming/graph/EkBaseStreamingGraphNode.h"

// Where a track's decoded frame enters the graph; passes it on unchanged.
class CEkStreamingSourceNode : public CEkBaseStreamingGraphNode {
public:
    CEkStreamingSourceNode(CEkStreamingVideoGraph* graph, int32_t trackIndex, bool auxiliary);

    int32_t category() const override { return EkGraphNodeCategorySource; }
    int32_t kind() const override { return EkGraphNodeSource; }
    IEkVideoFrame* process() override;
    bool forwardsInput() const override { return true; }

    int32_t trackIndex() const { return m_trackIndex; }
    bool isAuxiliary() const { return m_auxiliary != 0; }

private:
    const int32_t m_trackIndex;
    const uint8_t m_auxiliary;
};

// Where a nested timeline's graph delivers into its parent: ready once the
// processor has linked the sub-graph (or learnt that there is none).
class CEkStreamingTimelineSourceNode : public CEkStreamingSourceNode {
public:
    CEkStreamingTimelineSourceNode(CEkStreamingVideoGraph* graph, int32_t trackIndex);

    int32_t category() const override { return EkGraphNodeCategoryTimelineSource; }
    int32_t kind() const override { return EkGraphNodeTimelineSource; }
    // The sub-graph's output once it is evaluated; until then it lets the
    // sub-graph run its ready sources and yields nothing.
    IEkVideoFrame* process() override;
    bool isReady() const override { return m_ready != 0; }
    bool forwardsInput() const override { return !m_subGraph; }

    // Not owned.
    CEkStreamingVideoGraph* subGraph() const { return m_subGraph; }
    void setSubGraph(CEkStreamingVideoGraph* graph) { m_subGraph = graph; }
    void setReady() { m_ready = 1; }

private:
    CEkStreamingVideoGraph* m_subGraph = nullptr;
    uint8_t m_ready = 0;
};
