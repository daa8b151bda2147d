#pragma once

#include <cstdint>
#include <vector>

class CEkStreamingVideoGraph;
struct IEkVideoFrame;

// What a node is, for the graph's walks and its source map.
enum EkGraphNodeCategory : int32_t {
    EkGraphNodeCategorySource = 0,
    EkGraphNodeCategoryEffect = 1,
    EkGraphNodeCategoryTimelineSource = 2,
};

enum EkGraphNodeKind : int32_t {
    EkGraphNodePlainEffect = 0,
    EkGraphNodeSource = 1,
    EkGraphNodeTimelineSource = 2,
    // Clip filter, positioner, track filter, timeline filter, transition filter.
    EkGraphNodeFilterLike = 3,
    EkGraphNodeTransition = 4,
    EkGraphNodeCompositor = 5,
};

class CEkBaseStreamingGraphNode;

// One input of a node.
struct SEkGraphInputSlot {
    // None when fed from outside the graph, or absent.
    CEkBaseStreamingGraphNode* producer = nullptr;
    // Counted (unless handed on); none is a legal value.
    IEkVideoFrame* frame = nullptr;
    bool filled = false;
    // The slot's reference went with the node's result: the slot shows the
    // frame until the inputs are released, but does not release it.
    bool handedOn = false;
    // Filled with nothing when the graph was built (an absent auxiliary
    // file), and so again every time the graph is reused.
    bool absent = false;
};

// The base of every node of a video graph: a fixed number of inputs, the
// one consumer it feeds, and the frame the timeline frame cache may hand it.
class CEkBaseStreamingGraphNode {
public:
    CEkBaseStreamingGraphNode(CEkStreamingVideoGraph* graph, uint32_t inputCount);
    // Releases the input and cached frames and detaches the node from its
    // producers and its consumer.
    virtual ~CEkBaseStreamingGraphNode();
    CEkBaseStreamingGraphNode(const CEkBaseStreamingGraphNode&) = delete;
    CEkBaseStreamingGraphNode& operator=(const CEkBaseStreamingGraphNode&) = delete;

    virtual int32_t category() const = 0;
    virtual int32_t kind() const = 0;
    // The node's output from its filled inputs, with a new reference; may be
    // none.
    virtual IEkVideoFrame* process() = 0;
    // Every input filled (a node without inputs is ready).
    virtual bool isReady() const;
    // Whether process() would hand back input 0 as it is, so that the graph
    // may move the input's reference on instead.
    virtual bool forwardsInput() const { return false; }

    // Makes the producer feed the consumer's input. Refused for the same
    // node, a producer that already feeds one, an index out of range or a
    // slot that already has its producer.
    static bool connect(CEkBaseStreamingGraphNode* producer, CEkBaseStreamingGraphNode* consumer,
                        uint32_t index);

    CEkStreamingVideoGraph* graph() const { return m_graph; }
    CEkBaseStreamingGraphNode* consumer() const { return m_consumer; }
    uint32_t consumerIndex() const { return m_consumerIndex; }
    uint32_t inputCount() const { return uint32_t(m_inputs.size()); }
    const SEkGraphInputSlot& input(uint32_t index) const { return m_inputs[index]; }
    // Without a reference added; null when absent.
    IEkVideoFrame* inputFrame(uint32_t index) const
    {
        return index < m_inputs.size() ? m_inputs[index].frame : nullptr;
    }
    // Every input frame in input order (without references), for a render
    // call; valid until the next call.
    IEkVideoFrame** inputFrames() const;
    bool isInputFrame(IEkVideoFrame* frame) const;

    // Yet to run for the graph's current frame.
    bool isWaiting() const { return m_waiting; }

    int64_t cacheKey() const { return m_cacheKey; }
    // Without a reference added.
    IEkVideoFrame* cachedFrame() const { return m_cachedFrame; }
    // Counted; replaces the previous frame.
    void setCache(int64_t key, IEkVideoFrame* frame);
    void setCachedFrame(IEkVideoFrame* frame);

protected:
    // Marks an input filled with no frame for good (kept when the graph is
    // reused); false when out of range or filled.
    bool fillInputWithNothing(uint32_t index);
    // Drops what the node holds from its run (input and cached frames):
    // called once it has run, so that frames return to their allocators
    // while the rest of the graph still waits.
    virtual void releaseHeldObjects();
    // `frame` with a reference, as the node's result: that of an input slot
    // showing it when there is one (which the slot then no longer
    // releases), else a new one.
    IEkVideoFrame* handOnInput(IEkVideoFrame* frame);

private:
    friend class CEkStreamingVideoGraph;

    // Stores a frame (counted) and marks the slot filled; false when out of
    // range or already filled. With `adopt` the slot takes over the
    // caller's reference instead of adding its own. Inline, as the graph
    // stores every frame of every node through it.
    bool storeInput(uint32_t index, IEkVideoFrame* frame, bool adopt = false)
    {
        if (index >= m_inputs.size() || m_inputs[index].filled)
            return false;
        SEkGraphInputSlot& slot = m_inputs[index];
        // An empty slot that takes over a reference, or nothing, counts none.
        if (slot.frame || (frame && !adopt))
            assignSlotFrame(slot, frame, adopt);
        else
            slot.frame = frame;
        slot.filled = true;
        --m_unfilledInputs;
        return true;
    }
    // Releases every input frame; the slots stay filled.
    void releaseInputFrames()
    {
        for (SEkGraphInputSlot& slot : m_inputs) {
            if (slot.frame || slot.handedOn)
                releaseSlotFrame(slot);
        }
    }
    // The slot's frame replaced, with a reference of its own or (`adopt`)
    // the caller's.
    static void assignSlotFrame(SEkGraphInputSlot& slot, IEkVideoFrame* frame, bool adopt);
    // Drops the slot's frame, releasing it unless its reference was handed
    // on.
    static void releaseSlotFrame(SEkGraphInputSlot& slot);
    // Input 0's frame with the slot's reference; the slot stays filled.
    IEkVideoFrame* takeInputFrame();
    // Empties the inputs for the next frame of a reused graph.
    void rearm()
    {
        m_unfilledInputs = 0;
        for (SEkGraphInputSlot& slot : m_inputs) {
            if (slot.frame || slot.handedOn)
                releaseSlotFrame(slot);
            slot.filled = slot.absent;
            m_unfilledInputs += slot.absent ? 0 : 1;
        }
    }

    CEkStreamingVideoGraph* const m_graph;
    CEkBaseStreamingGraphNode* m_consumer = nullptr;
    uint32_t m_consumerIndex = 0;
    std::vector<SEkGraphInputSlot> m_inputs;
    // The inputs not filled yet, so that readiness needs no walk.
    uint32_t m_unfilledInputs;
    // Room for inputFrames(), kept across frames so that a run allocates
    // nothing.
    mutable std::vector<IEkVideoFrame*> m_inputFrameList;
    int64_t m_cacheKey = -1;
    IEkVideoFrame* m_cachedFrame = nullptr;
    bool m_waiting = true;
};
