#pragma once

#include "engine/streaming/graph/EkStreamingEffectNode.h"

class CEkStreamingTransition;

// The window of a transition in which its effect plays: with a duration
// ratio below 1 the effect plays over the middle part of the transition and
// the clips are shown alone before and after it.
struct SEkTransitionWindow {
    int64_t start = 0;
    // Exclusive.
    int64_t end = 0;
    bool match = false;
};
SEkTransitionWindow EkTransitionWindow(int64_t effectIn, int64_t effectOut, float durationRatio,
                                       int32_t matchMode);

// A transition between the outgoing clip (input 0) and the incoming clip
// (input 1).
class CEkStreamingTransitionNode : public CEkStreamingEffectNode {
public:
    CEkStreamingTransitionNode(CEkStreamingVideoGraph* graph, CEkStreamingTransition* transition);

    int32_t kind() const override { return EkGraphNodeTransition; }
    IEkVideoFrame* process() override;

    CEkStreamingTransition* transition() const { return m_transition; }

private:
    // What the effect's name makes of the render, read once from the name
    // the node keeps.
    enum class NameRule : uint8_t { None, PlugIn, WipeMatch, Storyboard3dMatch };
    static NameRule nameRule(const CEkByteArray& effectName);

    IEkVideoFrame* render(IEkVideoFrame* outgoing, IEkVideoFrame* incoming);

    CEkStreamingTransition* const m_transition;
    const NameRule m_nameRule;
};

// The sub-effect at an index of a transition, drawn over its result.
class CEkStreamingTransitionFilterNode : public CEkStreamingEffectNode {
public:
    CEkStreamingTransitionFilterNode(CEkStreamingVideoGraph* graph,
                                     CEkStreamingTransition* transition, uint32_t subEffectIndex);

    int32_t kind() const override { return EkGraphNodeFilterLike; }
    IEkVideoFrame* process() override;

    CEkStreamingTransition* transition() const { return m_transition; }
    uint32_t subEffectIndex() const { return m_subEffectIndex; }

private:
    CEkStreamingTransition* const m_transition;
    const uint32_t m_subEffectIndex;
};
