/*
 * Implements the links and the frame ownership that graph nodes share. connect() ties a producer
 * and a consumer together in both directions; frames then arrive in the consumer's slots, and the
 * node is ready once no slot is unfilled. A slot's reference is either released with the inputs or
 * travels on with the node's result, and handedOn records which.
 */
#include "engine/streaming/graph/EkBaseStreamingGraphNode.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"

CEkBaseStreamingGraphNode::CEkBaseStreamingGraphNode(CEkStreamingVideoGraph* graph,
                                                     uint32_t inputCount)
    : m_graph(graph), m_inputs(inputCount), m_unfilledInputs(inputCount),
      m_inputFrameList(inputCount)
{
}

CEkBaseStreamingGraphNode::~CEkBaseStreamingGraphNode()
{
    releaseInputFrames();
    setCachedFrame(nullptr);
    // Links are cleared from both sides, so nodes can be destroyed in any order without a
    // neighbour keeping a dangling pointer.
    for (SEkGraphInputSlot& slot : m_inputs) {
        if (slot.producer)
            slot.producer->m_consumer = nullptr;
    }
    if (m_consumer)
        m_consumer->m_inputs[m_consumerIndex].producer = nullptr;
}

bool CEkBaseStreamingGraphNode::isReady() const
{
    return m_unfilledInputs == 0;
}

bool CEkBaseStreamingGraphNode::connect(CEkBaseStreamingGraphNode* producer,
                                        CEkBaseStreamingGraphNode* consumer, uint32_t index)
{
    if (!producer || !consumer || producer == consumer || producer->m_consumer ||
        index >= consumer->inputCount() || consumer->m_inputs[index].producer)
        return false;
    producer->m_consumer = consumer;
    producer->m_consumerIndex = index;
    consumer->m_inputs[index].producer = producer;
    return true;
}

IEkVideoFrame** CEkBaseStreamingGraphNode::inputFrames() const
{
    // Absent frames stay in the list as null, so positions match input indices.
    for (size_t i = 0; i < m_inputs.size(); ++i)
        m_inputFrameList[i] = m_inputs[i].frame;
    return m_inputFrameList.data();
}

bool CEkBaseStreamingGraphNode::isInputFrame(IEkVideoFrame* frame) const
{
    for (const SEkGraphInputSlot& slot : m_inputs) {
        if (slot.frame && slot.frame == frame)
            return true;
    }
    return false;
}

void CEkBaseStreamingGraphNode::setCache(int64_t key, IEkVideoFrame* frame)
{
    m_cacheKey = key;
    setCachedFrame(frame);
}

void CEkBaseStreamingGraphNode::setCachedFrame(IEkVideoFrame* frame)
{
    EkAssignCounted(&m_cachedFrame, frame);
}

bool CEkBaseStreamingGraphNode::fillInputWithNothing(uint32_t index)
{
    if (!storeInput(index, nullptr))
        return false;
    // rearm() copies this flag into filled, so the input doesn't count as unfilled on later
    // frames.
    m_inputs[index].absent = true;
    return true;
}

void CEkBaseStreamingGraphNode::releaseHeldObjects()
{
    releaseInputFrames();
    if (m_cachedFrame)
        setCachedFrame(nullptr);
}

void CEkBaseStreamingGraphNode::assignSlotFrame(SEkGraphInputSlot& slot, IEkVideoFrame* frame,
                                                bool adopt)
{
    if (adopt) {
        // Releases the old frame; the new pointer is then stored bare, because the caller's
        // reference already counts for it.
        EkAssignCounted<IEkVideoFrame>(&slot.frame, nullptr);
        slot.frame = frame;
    }
    else {
        EkAssignCounted(&slot.frame, frame);
    }
}

void CEkBaseStreamingGraphNode::releaseSlotFrame(SEkGraphInputSlot& slot)
{
    if (slot.handedOn) {
        // The reference now belongs to the receiver of the node's result, so releasing it here
        // would drop it twice.
        slot.frame = nullptr;
        slot.handedOn = false;
    }
    else {
        EkAssignCounted<IEkVideoFrame>(&slot.frame, nullptr);
    }
}

IEkVideoFrame* CEkBaseStreamingGraphNode::handOnInput(IEkVideoFrame* frame)
{
    for (SEkGraphInputSlot& slot : m_inputs) {
        // If two slots show the same frame, each has its own reference: the first call hands on
        // the first slot's, the second call the other's, and a third adds a new one.
        if (frame && slot.frame == frame && !slot.handedOn) {
            slot.handedOn = true;
            return frame;
        }
    }
    return EkGraphAddRef(frame);
}

IEkVideoFrame* CEkBaseStreamingGraphNode::takeInputFrame()
{
    IEkVideoFrame* frame = m_inputs[0].frame;
    // Cleared without a release, since the reference leaves with the return value. The node must
    // have at least one input.
    m_inputs[0].frame = nullptr;
    return frame;
}
