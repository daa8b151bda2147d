#pragma once

#include "engine/streaming/graph/EkStreamingEffectNode.h"

#include <vector>

// Lays its inputs over each other in input order with their blending modes
// ("gpu_compositor"); inputs without a frame are left out.
class CEkStreamingCompositorNode : public CEkStreamingEffectNode {
public:
    // The modes may be fewer than the inputs (none in pair mode).
    CEkStreamingCompositorNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                               std::vector<int32_t> blendingModes);

    int32_t kind() const override { return EkGraphNodeCompositor; }
    IEkVideoFrame* process() override;

    const std::vector<int32_t>& blendingModes() const { return m_blendingModes; }

private:
    const std::vector<int32_t> m_blendingModes;
    // The frames present with their modes and opacities, rebuilt at every
    // run in storage that a reused graph keeps.
    std::vector<IEkVideoFrame*> m_frames;
    std::vector<int32_t> m_modes;
    std::vector<float> m_opacities;
};
