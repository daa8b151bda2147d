#pragma once

#include "engine/project/EkVideoResolution.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CEkBaseStreamingGraphNode;
class CEkStreamingClip;
class CEkStreamingSourceNode;
class CEkStreamingTimeline;
class CEkStreamingTrack;
class CEkStreamingTransition;
class IEkStreamingGraphHost;
struct IEkVideoFrame;
struct IUnknown;
struct SEkStreamingOperation;

// The nodes of a graph that are still to run, in the order they were made.
class CEkGraphWaitingNodes {
public:
    using Nodes = std::vector<CEkBaseStreamingGraphNode*>;

    class const_iterator {
    public:
        const_iterator(Nodes::const_iterator at, Nodes::const_iterator end);
        CEkBaseStreamingGraphNode* operator*() const { return *m_at; }
        const_iterator& operator++();
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        void skipRun();

        Nodes::const_iterator m_at;
        Nodes::const_iterator m_end;
    };

    CEkGraphWaitingNodes(const Nodes& nodes, size_t count) : m_nodes(nodes), m_count(count) {}
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const_iterator begin() const { return {m_nodes.begin(), m_nodes.end()}; }
    const_iterator end() const { return {m_nodes.end(), m_nodes.end()}; }

private:
    const Nodes& m_nodes;
    const size_t m_count;
};

// The render graph of one timeline at one stream time, built from the
// engine timeline and fed with the decoded frame of every track. Frames are
// pushed into the source nodes in any order; a node runs the moment its
// inputs are all filled, hands its result to its consumer and drops what it
// held at once, so frames return to their allocators while the rest of the
// graph still waits. Once its output exists the graph may serve a later
// frame of the same stretch of the same timeline (restart), with the nodes
// and what they read from the clips kept. Used on the render thread of its
// host only.
class CEkStreamingVideoGraph {
public:
    // Keeps a reference to the request's timeline.
    CEkStreamingVideoGraph(IEkStreamingGraphHost* host, const SEkStreamingOperation& request,
                           bool pairMode);
    // Deletes the nodes left and releases the output, the fence list and the
    // timeline.
    ~CEkStreamingVideoGraph();
    CEkStreamingVideoGraph(const CEkStreamingVideoGraph&) = delete;
    CEkStreamingVideoGraph& operator=(const CEkStreamingVideoGraph&) = delete;

    // Builds the nodes for the clips of the section in force (normal ones in
    // track order, then those of auxiliary tracks). False when a clip chain
    // cannot be built.
    bool build(std::vector<CEkStreamingClip*> normalClips,
               std::vector<CEkStreamingClip*> auxiliaryClips);

    // Whether the evaluated graph can serve the request as it is: a
    // top-level, non-seek request of the same timeline, output and flags at
    // a time where every choice the build made still holds, with no
    // timeline frame cache in play.
    bool canServe(const SEkStreamingOperation& request) const;
    // Makes the evaluated graph wait for the frames of the request again.
    void restart(const SEkStreamingOperation& request);
    // Lets go of the output and the fence list once they are delivered, so
    // that a graph kept for reuse holds no frame of its pools.
    void releaseResults();
    // Reuse is limited to the times in [start, end) (the section the
    // graph's clips were found in).
    void limitReuse(int64_t start, int64_t end);
    // Whether some time may find the graph serving (see canServe).
    bool isReusable() const { return m_reuseFrom < m_reuseTo; }

    // Delivers a decoded frame (or none) to the source node of the track.
    // Afterwards the frames that need a fence before they are read move into
    // `fences` (new references for the caller), when given. Ignored once the
    // graph is evaluated and for auxiliary tracks that feed no input; logged
    // when no source node has the track. With `heldFrame` (the caller's
    // reference to the frame), the node takes that reference over and nulls
    // it instead of adding its own.
    void pushSourceFrame(IEkVideoFrame* frame, int32_t trackIndex, bool useCache,
                         std::vector<IEkVideoFrame*>* fences, IEkVideoFrame** heldFrame = nullptr);
    // Runs the source nodes that no decoded frame feeds (nested timelines
    // whose graphs are done), in track order; false at the first that is not
    // ready yet.
    bool evaluateReadySources();
    // True without source nodes or when one of them is ready.
    bool hasReadySource() const;
    // Gives a nested timeline's graph (or, with null, its absence) to the
    // timeline source node of the track and marks the node ready. False when
    // the track has no timeline source node.
    bool linkSubGraph(int32_t trackIndex, CEkStreamingVideoGraph* child);

    // Whether the track's chain, up to the first compositor, holds an effect
    // that draws with a render context of its own.
    bool trackChainHasExternalContextEffect(int32_t trackIndex) const;
    // Gives the object (counted) to those effects of the track's chain.
    void setExternalContext(int32_t trackIndex, IUnknown* object);
    // With the timeline frame cache in use: whether the track's source node
    // or a node on its way to the root holds a cached frame.
    bool trackChainHasCachedOutput(int32_t trackIndex) const;

    // The output with a new reference; null when there is none.
    IEkVideoFrame* takeOutput() const;
    // The output with the graph's own reference, which it gives up: for
    // handing a delivered graph's frame on.
    IEkVideoFrame* yieldOutput();
    bool isEvaluated() const { return m_evaluated; }
    // Some node made a frame that is not one of its inputs.
    bool producedFrame() const { return m_produced; }
    bool usesFrameCache() const { return m_frameCache; }
    bool hasCaptionInfo() const { return m_captionInfo; }
    const float* captionValues() const { return m_captionValues; }

    // The graph whose output is delivered for the frame: itself for the top
    // timeline, the parent's for a nested timeline once it is linked.
    CEkStreamingVideoGraph* rootGraph() const { return m_rootGraph; }
    void setRootGraph(CEkStreamingVideoGraph* graph) { m_rootGraph = graph; }

    IEkStreamingGraphHost* host() const { return m_host; }
    CEkStreamingTimeline* timeline() const { return m_timeline; }
    int64_t sequenceNumber() const { return m_sequenceNumber; }
    int64_t streamingNumber() const { return m_streamingNumber; }
    int64_t streamTime() const { return m_streamTime; }
    int32_t targetId() const { return m_targetId; }
    const SEkVideoResolution& outputResolution() const { return m_outputResolution; }
    bool isSeek() const { return m_seek != 0; }
    bool isPairMode() const { return m_pairMode != 0; }
    int32_t requestFlags() const { return m_requestFlags; }
    float halfFloatGain() const { return m_halfFloatGain; }

    // The nodes still to run and the source nodes by track index that still
    // wait, for inspection.
    CEkGraphWaitingNodes nodes() const { return {m_nodes, m_waitingNodes}; }
    std::map<int32_t, CEkStreamingSourceNode*> sources() const;

    // What the nodes report while they render.
    void setCaptionValues(const float values[7]);
    // Adds a GPU frame rendered under another thread's render context.
    void fenceCheck(IEkVideoFrame* frame);

private:
    // One layer waiting to be composited: its blending mode and its head.
    struct SPendingLayer {
        int32_t blendingMode;
        CEkBaseStreamingGraphNode* head;
    };

    bool buildNormal(const std::vector<CEkStreamingClip*>& normalClips,
                     std::vector<CEkStreamingClip*>& auxiliaryClips,
                     CEkBaseStreamingGraphNode** head);
    bool buildPairMode(const std::vector<CEkStreamingClip*>& normalClips,
                       std::vector<CEkStreamingClip*>& auxiliaryClips,
                       CEkBaseStreamingGraphNode** head);
    // Source node, effects and positioners of a clip; returns the chain's head.
    CEkBaseStreamingGraphNode* buildClipChain(CEkStreamingClip* clip,
                                              std::vector<CEkStreamingClip*>& auxiliaryClips);
    // The track's filters of a pass over the input (pass 0 stops at the first
    // composite filter and reports it; pass 1 takes only those).
    CEkBaseStreamingGraphNode* buildTrackFilterChain(CEkStreamingTrack* track, bool originalRender,
                                                     int pass, CEkBaseStreamingGraphNode* input,
                                                     std::vector<CEkStreamingClip*>& auxiliaryClips,
                                                     bool* stopped);
    // A positioner for a clip rendered at its own size, else none.
    CEkBaseStreamingGraphNode* createClipPositioner(CEkStreamingClip* clip);
    // The transition over the two chains, then its sub-effects.
    CEkBaseStreamingGraphNode* buildTransition(CEkStreamingTransition* transition,
                                               CEkBaseStreamingGraphNode* outgoing,
                                               CEkBaseStreamingGraphNode* incoming);
    CEkBaseStreamingGraphNode* buildCompositor(const std::vector<SPendingLayer>& layers,
                                               bool withBlendingModes);
    CEkBaseStreamingGraphNode* buildTimelineFilters(CEkBaseStreamingGraphNode* head,
                                                    std::vector<CEkStreamingClip*>& auxiliaryClips);
    // Feeds inputs 1 and up of an effect node from the auxiliary clips of its
    // effect (taken from the list), or with no frame when absent.
    void attachAuxiliaryInputs(CEkBaseStreamingGraphNode* node, int32_t ownerLevel,
                               const CEkStreamingClip* ownerClip, int64_t effectId,
                               std::vector<CEkStreamingClip*>& auxiliaryClips);
    // Appends a node to the chain when there is one; returns the new head.
    static CEkBaseStreamingGraphNode* append(CEkBaseStreamingGraphNode* head,
                                             CEkBaseStreamingGraphNode* node);

    // Visits the effect nodes from the node on towards the root with the
    // input each was entered through; the visitor stops the walk by
    // answering true and sets the result. False when the root is passed.
    using Visitor =
        std::function<bool(CEkBaseStreamingGraphNode* node, uint32_t input, bool* result)>;
    bool walkToRoot(CEkBaseStreamingGraphNode* node, uint32_t input, const Visitor& visitor) const;

    // Takes ownership of a new node.
    template <typename Node>
    Node* adopt(Node* node)
    {
        m_nodes.push_back(node);
        ++m_waitingNodes;
        return node;
    }
    // The build's choice at the time depends on [start, end): reuse stays
    // on the same side of it.
    void dependOnSpan(int64_t start, int64_t end);
    void forbidReuse();
    // The timeline frame cache's entry: its key (-1 for none), filter, time
    // and frame (counted; may be null).
    struct SCachedTimelineFrame {
        int64_t key = -1;
        int64_t filterId = -1;
        int64_t time = 0;
        IEkVideoFrame* frame = nullptr;
    };
    SCachedTimelineFrame queryTimelineFrameCache() const;
    // Whether the transition plays at the graph's time.
    bool inForce(const CEkStreamingTransition* transition);
    bool timelineFrameCacheInUse() const;
    // Enters a source node in the source map unless its index is taken.
    void enterSource(CEkStreamingSourceNode* node);
    // Delivers a frame into an input; the node runs when it becomes ready.
    // `callerFrame` holds the caller's reference to the frame: a slot that
    // takes the frame takes over that reference and nulls it, so a frame
    // passes along an edge without a count of its own.
    bool pushFrame(CEkBaseStreamingGraphNode* node, uint32_t index, IEkVideoFrame* frame,
                   bool useCache, IEkVideoFrame** callerFrame);
    // The node's result, from its cached frame or by processing it.
    IEkVideoFrame* produce(CEkBaseStreamingGraphNode* node, bool* useCache);
    IEkVideoFrame* processNode(CEkBaseStreamingGraphNode* node);
    IEkVideoFrame* copyForCache(IEkVideoFrame* frame);
    // The root's result in the output's format; takes over the reference
    // to the result.
    IEkVideoFrame* adaptOutputFormat(IEkVideoFrame* result);
    // Marks a node that has run as no longer waiting; it stays for a
    // restart.
    void retireNode(CEkBaseStreamingGraphNode* node);
    // The waiting source node of the track, else null.
    CEkStreamingSourceNode* sourceNode(int32_t trackIndex) const;

    IEkStreamingGraphHost* const m_host;
    CEkStreamingVideoGraph* m_rootGraph = nullptr;
    int64_t m_sequenceNumber;
    CEkStreamingTimeline* const m_timeline;
    int64_t m_streamingNumber;
    int64_t m_streamTime;
    int32_t m_targetId;
    SEkVideoResolution m_outputResolution;
    uint8_t m_seek;
    const uint8_t m_pairMode;
    int32_t m_requestFlags;
    float m_halfFloatGain;
    // Every node, owned, in the order they were made; whether one still
    // waits is its own flag, so a restart reuses the graph without touching
    // a container.
    std::vector<CEkBaseStreamingGraphNode*> m_nodes;
    size_t m_waitingNodes = 0;
    // The source nodes in ascending track index, one per index: a graph has
    // a few, and a contiguous list is searched faster than a tree.
    struct SSourceEntry {
        int32_t trackIndex;
        CEkStreamingSourceNode* node;
    };
    std::vector<SSourceEntry> m_sources;
    // Times the build's choices hold for; none for a graph that must not
    // be reused (seek, nested timelines, timeline frame cache).
    int64_t m_reuseFrom = 0;
    int64_t m_reuseTo = 0;
    // Auxiliary tracks of the moment that feed no input.
    std::set<int32_t> m_unusedAuxiliaryTracks;
    bool m_frameCache = false;
    bool m_produced = false;
    // Counted.
    std::vector<IEkVideoFrame*> m_fences;
    bool m_evaluated = false;
    IEkVideoFrame* m_output = nullptr;
    bool m_captionInfo = false;
    float m_captionValues[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The graph of the request for the clips of the section in force, or null:
// no clips, none on a normal track ("Couldn't found normal clip!"), or a
// clip chain that cannot be built.
CEkStreamingVideoGraph* EkCreateStreamingVideoGraph(IEkStreamingGraphHost* host,
                                                    const SEkStreamingOperation& request,
                                                    const std::vector<CEkStreamingClip*>& clips,
                                                    bool pairMode);
