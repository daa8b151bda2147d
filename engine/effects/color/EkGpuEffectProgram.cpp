/*
 * Turns a program description into a graphics pipeline for one of two render-target formats and
 * keeps the result in one slot per variant. build() fills a slot through EkBuildGpuEffectPipeline,
 * while pipeline() only reads it, so build() has to succeed first or the pointer is null. Both
 * reduce the variant with the same helper and so agree on the slot.
 */
#include "engine/effects/color/EkGpuEffectProgram.h"

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraTextureFormat.h"

#include <algorithm>
#include <vector>

namespace {

SXraShaderStage loadStage(const char* name, const char* suffix, int32_t stage)
{
    return XraLoadShaderStage(CEkString(":/shaders/") + CEkString(name) + CEkString(suffix), stage,
                              0);
}

// Every value other than 1 falls to 0, so the result is always a valid index into the two slots: 7
// and -1 both give 0.
int32_t variantIndex(int32_t variant)
{
    return variant == 1 ? 1 : 0;
}

} // namespace

CXraRef<CXraGraphicsPipelineState> EkBuildGpuEffectPipeline(const SEkGpuProgramDesc& desc,
                                                            int32_t variant)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return {};
    // A count of zero or below becomes 1, which also keeps a negative number out of the size_t
    // conversion.
    const int32_t targets = std::max(1, desc.targetCount);
    SXraGraphicsPipelineDesc pipeline(SXraRenderTargetFormat::MakeFromList(
        std::vector<int32_t>(size_t(targets),
                             variantIndex(variant) == 1 ? XraFormatRGBA16F : XraFormatRGBA8),
        -1, -1, 0));
    pipeline.SetShaderStage(loadStage(desc.vertex, ".vert.xsc", XraStageVertex));
    const char* fragment = variantIndex(variant) == 1 && desc.halfFloatFragment
                               ? desc.halfFloatFragment
                               : desc.fragment;
    pipeline.SetShaderStage(loadStage(fragment, ".frag.xsc", XraStageFragment));
    if (!pipeline.stages[XraStageVertex].shader || !pipeline.stages[XraStageFragment].shader)
        return {};
    if (desc.blend.enable)
        for (int32_t target = 0; target < targets; ++target)
            pipeline.SetBlendState(target, desc.blend);
    // Explicit widths win; attributeCount matters only when the list is empty, and then stands for
    // that many pairs.
    std::vector<int32_t> widths = desc.attributeFloats;
    if (widths.empty())
        widths.assign(size_t(desc.attributeCount), 2);
    std::vector<SXraVertexAttribute> attributes;
    int32_t offset = 0;
    for (size_t location = 0; location < widths.size(); ++location) {
        // The format is found by counting up from the one-float format, so a width of 2 gives
        // XraVertexFloat + 1. Offsets are in bytes: widths {2, 2, 2, 4} start at 0, 8, 16 and 24.
        attributes.push_back(
            {XraVertexFloat + widths[location] - 1, offset, 0, int32_t(location), 0});
        offset += 4 * widths[location];
    }
    SXraVertexLayout layout;
    // After the loop the offset is the size of a whole vertex, hence the stride: 40 bytes for {2,
    // 2, 2, 4}.
    layout.SetBufferLayouts({SXraVertexBufferLayout{offset, XraStepPerVertex, 1}});
    layout.SetAttributes(attributes);
    pipeline.SetVertexLayout(layout);
    pipeline.primitiveTopology = desc.topology;
    pipeline.scissorTestEnable = desc.scissor ? 1 : 0;
    pipeline.cullMode = desc.cullMode;
    auto state =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(pipeline));
    // A state object can exist and still be invalid; dropping it here lets callers test for null
    // alone.
    if (state && !state->IsValid())
        state.Reset();
    return state;
}

SXraBlendState EkBlendState(int32_t sourceFactor, int32_t destinationFactor, int32_t operation)
{
    SXraBlendState blend;
    blend.enable = 1;
    blend.srcColorFactor = blend.srcAlphaFactor = sourceFactor;
    blend.dstColorFactor = blend.dstAlphaFactor = destinationFactor;
    blend.colorOperation = blend.alphaOperation = operation;
    return blend;
}

SXraBlendState EkPremultipliedOverBlend()
{
    return EkBlendState(XraBlendOne, XraBlendOneMinusSrcAlpha, XraBlendAdd);
}

bool CEkGpuEffectProgram::build(int32_t variant)
{
    CXraRef<CXraGraphicsPipelineState>& slot = m_pipelines[variantIndex(variant)];
    if (!slot)
        slot = EkBuildGpuEffectPipeline(m_desc, variant);
    return bool(slot);
}

CXraGraphicsPipelineState* CEkGpuEffectProgram::pipeline(int32_t variant) const
{
    // The pointer is borrowed from the slot, so it must not be used after release() unless the
    // caller takes its own reference.
    return m_pipelines[variantIndex(variant)].Get();
}

void CEkGpuEffectProgram::release()
{
    for (auto& pipeline : m_pipelines)
        pipeline.Reset();
}
