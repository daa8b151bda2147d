/*
 * Draws the present input frames into one output with the compositor effect. process() gathers the
 * frames with their modes and opacities, refills the effect's settings when these no longer match
 * the last fill, and renders at the graph's output resolution. The result is a newly rendered
 * frame, or one of the inputs when the effect hands it back.
 */
#include "engine/streaming/graph/EkStreamingCompositorNode.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kBlendingModesParam = -100;
constexpr int32_t kOpacitiesParam = -200;

} // namespace

CEkStreamingCompositorNode::CEkStreamingCompositorNode(CEkStreamingVideoGraph* graph,
                                                       uint32_t inputCount,
                                                       std::vector<int32_t> blendingModes)
    : CEkStreamingEffectNode(graph, inputCount, CEkByteArray("gpu_compositor")),
      m_blendingModes(std::move(blendingModes))
{
}

IEkVideoFrame* CEkStreamingCompositorNode::process()
{
    const SEkEffectInfo* info = nullptr;
    IEkVideoEffect* effect = ownEffect(&info);
    if (!effect)
        return nullptr;
    // The lists are members so that their capacity survives from run to run; clearing them
    // allocates nothing.
    std::vector<IEkVideoFrame*>& frames = m_frames;
    std::vector<int32_t>& modes = m_modes;
    std::vector<float>& opacities = m_opacities;
    frames.clear();
    modes.clear();
    opacities.clear();
    bool halfFloat = false;
    for (uint32_t i = 0; i < inputCount(); ++i) {
        IEkVideoFrame* frame = inputFrame(i);
        // Absent inputs are skipped and the lists close up: with inputs 0 and 2 present, frames[1]
        // is input 2 and is paired with m_blendingModes[2].
        if (!frame)
            continue;
        frames.push_back(frame);
        opacities.push_back(1.0f);
        if (i < m_blendingModes.size())
            modes.push_back(m_blendingModes[i]);
        halfFloat = halfFloat || EkIsHalfFloatFrame(frame);
    }
    if (frames.empty())
        return nullptr;
    // The limit applies to the frames present, not to the node's input count.
    if (frames.size() > size_t(info->maxInputCount)) {
        ekCritical() << "Exceed input frame count limit of compositor!";
        return nullptr;
    }
    IEkEffectSettings* settings = nullptr;
    if (!modes.empty()) {
        // Without a half-float frame the gain stays empty, so a change of the graph's gain alone
        // causes no refill.
        const std::optional<float> gain =
            halfFloat ? std::optional<float>(graph()->halfFloatGain()) : std::nullopt;
        // Every opacity is 1.0, so comparing the number of layers is enough: going from three to
        // two forces a refill.
        const bool sameFill = m_settingsFilled && modes == m_filledModes &&
                              opacities.size() == m_filledLayers && gain == m_filledGain;
        bool refill = true;
        settings = keptRunSettings(effect, sameFill, &refill);
        // Cleared until the settings are complete, so that a run which fails here makes the next
        // one fill them again.
        m_settingsFilled = false;
        if (!settings)
            return nullptr;
        if (refill) {
            if (gain)
                settings->SetSdrToHdrGain(*gain);
            settings->SetIntArray(kBlendingModesParam, modes.data(), int(modes.size()));
            settings->SetFloatArray(kOpacitiesParam, opacities.data(), int(opacities.size()));
            m_filledModes = modes;
            m_filledLayers = opacities.size();
            m_filledGain = gain;
        }
        m_settingsFilled = true;
        // Done on every run, outside the refill, because the stream time moves on even when modes
        // and gain stay the same.
        settings->SetTimes(graph()->streamTime(), 0, std::numeric_limits<int64_t>::max());
    }
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(graph()->outputResolution());
    IEkVideoFrame* output = nullptr;
    int32_t handedBack = -1;
    if (EkRenderVideoEffectOrHandBack(effect, frames.data(), uint32_t(frames.size()), settings,
                                      nullptr, 0, &spec, &output, &handedBack,
                                      knownManager(effect)) < 0)
        return nullptr;
    // The index counts in the closed-up list, so it is looked up in frames rather than in the
    // slots.
    return handedBack >= 0 ? handOnInput(frames[handedBack]) : output;
}
