/*
 * Fills in a pipeline description and checks it before a pipeline is built. The colour formats
 * given to the constructor fix the number of write masks and blend states, and the setters never
 * grow them.
 */
#include "engine/render/api/XraGraphicsPipelineDesc.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

constexpr uint32_t kAllChannels = 15;

} // namespace

SXraGraphicsPipelineDesc::SXraGraphicsPipelineDesc(const SXraRenderTargetFormat& format)
    : renderTargetFormat(format), colorWriteMasks(format.colorFormats.size(), kAllChannels),
      blendStates(format.colorFormats.size())
{
}

void SXraGraphicsPipelineDesc::SetColorWriteMask(int32_t index, uint32_t mask)
{
    if (index >= 0 && size_t(index) < colorWriteMasks.size())
        colorWriteMasks[size_t(index)] = mask;
}

void SXraGraphicsPipelineDesc::SetBlendState(int32_t index, const SXraBlendState& state)
{
    if (index >= 0 && size_t(index) < blendStates.size())
        blendStates[size_t(index)] = state;
}

void SXraGraphicsPipelineDesc::SetShaderStage(const SXraShaderStage& stage)
{
    // A second stage with the same number replaces the first. XraStageNone is out of range, so it
    // cannot be used to clear a slot.
    if (stage.stage >= XraStageVertex && stage.stage <= XraStageCompute)
        stages[stage.stage] = stage;
}

bool XraValidateGraphicsPipelineDesc(const SXraGraphicsPipelineDesc& desc)
{
    for (const SXraShaderStage& stage : desc.stages) {
        // The null test comes first, as HasVariants is called through the reference.
        if (stage.stage != XraStageNone && !(stage.shader && stage.shader->HasVariants())) {
            ekWarning("Invalid shader passed to graphics pipeline!");
            return false;
        }
    }
    // A missing fragment stage is accepted; only the vertex slot must be filled.
    if (desc.stages[XraStageVertex].stage == XraStageNone) {
        ekWarning("Cannot build a graphics pipeline without a vertex stage!");
        return false;
    }
    return true;
}
