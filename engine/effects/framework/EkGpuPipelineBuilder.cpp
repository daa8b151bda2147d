#include "engine/effects/framework/EkGpuPipelineBuilder.h"

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraTextureFormat.h"

#include <vector>

namespace {

SXraShaderStage loadStage(const char* name, const char* suffix, int32_t stage)
{
    return XraLoadShaderStage(CEkString(":/shaders/") + CEkString(name) + CEkString(suffix), stage,
                              0);
}

} // namespace

CXraRef<CXraGraphicsPipelineState> EkBuildGpuPipeline(CXraContext* context,
                                                      const SEkGpuPipelineSpec& spec)
{
    if (!context)
        return {};
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(
        spec.halfFloat ? XraFormatRGBA16F : XraFormatRGBA8, -1, -1, spec.targetFlags));
    desc.SetShaderStage(loadStage(spec.vertexShader, ".vert.xsc", XraStageVertex));
    desc.SetShaderStage(loadStage(spec.fragmentShader, ".frag.xsc", XraStageFragment));
    if (!desc.stages[XraStageVertex].shader || !desc.stages[XraStageFragment].shader)
        return {};
    if (spec.blend) {
        SXraBlendState blend;
        blend.enable = 1;
        blend.srcColorFactor = blend.srcAlphaFactor = XraBlendOne;
        blend.dstColorFactor = blend.dstAlphaFactor = XraBlendOneMinusSrcAlpha;
        blend.colorOperation = blend.alphaOperation = XraBlendAdd;
        desc.SetBlendState(0, blend);
    }
    SXraVertexLayout layout;
    layout.SetBufferLayouts({SXraVertexBufferLayout{8 * spec.attributeCount, XraStepPerVertex, 1}});
    std::vector<SXraVertexAttribute> attributes;
    for (int32_t location = 0; location < spec.attributeCount; ++location)
        attributes.push_back({XraVertexFloat2, 8 * location, 0, location, 0});
    layout.SetAttributes(attributes);
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = spec.topology;
    desc.scissorTestEnable = spec.scissor ? 1 : 0;
    desc.sampleCount = spec.sampleCount;
    auto pipeline =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    if (pipeline && !pipeline->IsValid())
        pipeline.Reset();
    return pipeline;
}
