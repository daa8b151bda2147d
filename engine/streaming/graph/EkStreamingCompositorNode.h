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
    // The settings of the run before when the effect has the same descriptor
    // and nothing else holds them, else fresh ones; every value a run sets
    // is set again, so a reused graph composes without allocating.
    IEkEffectSettings* keptSettings(IEkVideoEffect* effect);

    const std::vector<int32_t> m_blendingModes;
    SEkCountedHolder<IEkEffectSettings> m_settings;
    // The gain of fresh settings, restored when no input is half-float.
    float m_freshGain = 1.0f;
    // The frames present with their modes and opacities, rebuilt at every
    // run in storage that a reused graph keeps.
    std::vector<IEkVideoFrame*> m_frames;
    std::vector<int32_t> m_modes;
    std::vector<float> m_opacities;
};
