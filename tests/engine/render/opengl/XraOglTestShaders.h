#pragma once

// The packed test shaders as pipeline stages, and the quad pipeline the
// program and command tests build from them.
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraShader.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglPipelineState.h"

#include <utility>
#include <vector>

inline SXraShaderStage XraTestStage(const char* name, int32_t stage, int32_t options = 0)
{
    return XraLoadShaderStage(CEkString(":/shaders/") + name, stage, options);
}

// A shader with the reflection of `from` and only the variants given.
inline CXraRef<CXraShader>
XraTestWithVariants(const CXraRef<CXraShader>& from,
                    const std::vector<std::pair<SXraShaderKey, CEkByteArray>>& sources)
{
    auto shader = CXraRef<CXraShader>::Adopt(new CXraShader);
    shader->SetReflection(from->GetReflection());
    for (const auto& source : sources)
        shader->SetVariant(source.first, {source.second, CEkByteArray("main"), 0});
    return shader;
}

// Keeps only the variant of `key` in both stages: its blocks are plain
// uniforms.
inline void XraTestKeepVariant(SXraShaderStage& stage, const SXraShaderKey& key)
{
    stage.shader =
        XraTestWithVariants(stage.shader, {{key, stage.shader->FindVariant(key).source}});
}

// The quad: one buffer of (position, texCoord) float pairs, RGBA8 target.
inline SXraGraphicsPipelineDesc XraTestQuadDesc(SXraShaderStage vertex, SXraShaderStage fragment)
{
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0}, -1, -1, 0));
    desc.SetShaderStage(vertex);
    desc.SetShaderStage(fragment);
    SXraVertexLayout layout;
    layout.SetBufferLayouts({SXraVertexBufferLayout{16, XraStepPerVertex, 1}});
    layout.SetAttributes({SXraVertexAttribute{XraVertexFloat2, 0, 0, 0, 0},
                          SXraVertexAttribute{XraVertexFloat2, 8, 0, 1, 0}});
    desc.SetVertexLayout(layout);
    return desc;
}

inline CXraRef<CXraOglGraphicsPipelineState> XraTestPipeline(CXraOglContext* context,
                                                             const SXraGraphicsPipelineDesc& desc)
{
    return CXraRef<CXraOglGraphicsPipelineState>::Adopt(
        static_cast<CXraOglGraphicsPipelineState*>(context->CreateGraphicsPipelineState(desc)));
}

inline CXraRef<CXraOglGraphicsPipelineState> XraTestQuadPipeline(CXraOglContext* context)
{
    return XraTestPipeline(context,
                           XraTestQuadDesc(XraTestStage("XraTestQuad.vert.xsc", XraStageVertex),
                                           XraTestStage("XraTestQuad.frag.xsc", XraStageFragment)));
}

// The quad built from only the variant of `key`, whose blocks are plain
// uniforms where the variant has no real blocks.
inline CXraRef<CXraOglGraphicsPipelineState> XraTestQuadPipeline(CXraOglContext* context,
                                                                 const SXraShaderKey& key)
{
    SXraShaderStage vertex = XraTestStage("XraTestQuad.vert.xsc", XraStageVertex);
    SXraShaderStage fragment = XraTestStage("XraTestQuad.frag.xsc", XraStageFragment);
    XraTestKeepVariant(vertex, key);
    XraTestKeepVariant(fragment, key);
    return XraTestPipeline(context, XraTestQuadDesc(vertex, fragment));
}
