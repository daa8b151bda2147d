#pragma once

#include "engine/streaming/graph/EkStreamingEffectNode.h"

#include <optional>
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
    // What the run settings were last filled with besides the time, so that
    // an unchanged layer set keeps them filled (no gain: none was set).
    bool m_settingsFilled = false;
    std::vector<int32_t> m_filledModes;
    size_t m_filledLayers = 0;
    std::optional<float> m_filledGain;
};
