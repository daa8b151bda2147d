// The path renderer's pipelines: the stencil and cover passes of the colour
// and gradient programs, and the texture pipelines that compose a resolved
// multisampled fill onto the target. Each is built on first use and kept.
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/frames/EkBlendStatePresets.h"
#include "engine/text/vector/EkPathRenderer.h"

namespace {

// Indexed directly by Program in pathPipeline, so the order of the names has to follow the values
// of that enum.
const char* const kProgramNames[] = {"DrawColorPath", "DrawGradientPath"};
const char* const kTextureProgram = "DrawIdentityTexture2DCommon";

// The flag picks half float when it is not zero. Callers also use it in slot arithmetic, so there
// it has to be exactly 0 or 1.
int32_t textureFormat(int32_t format)
{
    return format ? XraFormatRGBA16F : XraFormatRGBA8;
}

// Builds both paths from one base name, such as ":/shaders/DrawColorPath.vert.xsc". False means
// that at least one stage has no shader, and the description must not be used then.
bool loadStages(SXraGraphicsPipelineDesc& desc, const char* program)
{
    const CEkString base = CEkString(":/shaders/") + CEkString(program);
    desc.SetShaderStage(XraLoadShaderStage(base + CEkString(".vert.xsc"), XraStageVertex, 0));
    desc.SetShaderStage(XraLoadShaderStage(base + CEkString(".frag.xsc"), XraStageFragment, 0));
    return desc.stages[XraStageVertex].shader && desc.stages[XraStageFragment].shader;
}

// Only a passing sample changes the count; one that fails the stencil or depth test keeps it.
SXraStencilFaceDesc stencilFace(int32_t compare, int32_t pass)
{
    SXraStencilFaceDesc face;
    face.compareOperation = compare;
    face.failOperation = XraStencilKeep;
    face.depthFailOperation = XraStencilKeep;
    face.passOperation = pass;
    return face;
}

CXraRef<CXraGraphicsPipelineState> create(CXraContext* context,
                                          const SXraGraphicsPipelineDesc& desc)
{
    auto pipeline =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    // An invalid pipeline is turned into a null reference, so the callers' slots stay empty and a
    // later request builds it again.
    if (pipeline && !pipeline->IsValid())
        pipeline.Reset();
    return pipeline;
}

} // namespace

void CEkPathRenderer::setPassStates(SXraGraphicsPipelineDesc& desc, Pass pass, bool multisample,
                                    bool scissor, int32_t blendMode) const
{
    desc.primitiveTopology = XraTriangleList;
    desc.stencilTestEnable = 1;
    // With reference 0 and full masks, the cover pass's not-equal test asks whether any bit of the
    // count is set.
    desc.stencilReference = 0;
    desc.stencilReadMask = desc.stencilWriteMask = 0xFFFFFFFFu;
    if (pass == StencilPass) {
        // Winding numbers: fans facing one way count up, the other way down.
        desc.frontFaceStencil = stencilFace(XraCompareAlways, XraStencilIncrementWrap);
        // Wrapping keeps the sum independent of the order of the fans. In 8 bits, one step down
        // from 0 gives 255 and the next step up gives 0 again, where a clamped count would end at
        // 1.
        desc.backFaceStencil = stencilFace(XraCompareAlways, XraStencilDecrementWrap);
    }
    else {
        // Shade where the count is not zero and reset it, so each sample is
        // shaded once however many fans cover it.
        desc.frontFaceStencil = desc.backFaceStencil =
            stencilFace(XraCompareNotEqual, XraStencilZero);
        // Mode 0 keeps the description's own blend state. The stencil pass does not look at the
        // mode.
        if (blendMode != 0)
            desc.SetBlendState(0, EkMakeBlendState(blendMode));
    }
    if (multisample)
        desc.sampleCount = m_sampleCount;
    desc.scissorTestEnable = scissor ? 1 : 0;
}

CXraGraphicsPipelineState* CEkPathRenderer::pathPipeline(Program program, Pass pass,
                                                         bool multisample, bool scissor,
                                                         int32_t blendMode, int32_t format)
{
    // Only the blend mode is range-checked here. The format goes into the slot unchecked, so the
    // caller must pass 0 or 1.
    if (!m_context || blendMode < 0 || blendMode >= kBlendModeCount)
        return nullptr;
    // Each pass has 56 slots: two halves of 28 for multisampling, each with two groups of 14 for
    // scissor, each with 7 blend modes of 2 formats. Multisampled, with scissor, mode 3 and format
    // 1 gives 28 + 14 + 6 + 1 = 49 within the pass. An eighth blend mode would run into the next
    // group, so the factors and the array sizes must grow with the mode count.
    const int32_t slot =
        pass * 56 + (multisample ? 28 : 0) + (scissor ? 14 : 0) + blendMode * 2 + format;
    // A reference into the cache, not a copy: the assignment at the end of the method is what
    // fills the slot.
    CXraRef<CXraGraphicsPipelineState>& pipeline =
        (program == ColorProgram ? m_colorPipelines : m_gradientPipelines)[slot];
    if (pipeline)
        return pipeline.Get();

    const int32_t flags =
        multisample && m_implicitMultisample ? XraRenderTargetMultisampledRenderToTexture : 0;
    // The stencil pass has no colour target. For it, format and blend mode only select the slot.
    const std::vector<int32_t> colorFormats =
        pass == StencilPass ? std::vector<int32_t>{} : std::vector<int32_t>{textureFormat(format)};
    SXraGraphicsPipelineDesc desc(
        SXraRenderTargetFormat::MakeFromList(colorFormats, -1, XraFormatS8, flags));
    // Returning before the slot is assigned leaves it empty, so the next call tries to load the
    // shaders again.
    if (!loadStages(desc, kProgramNames[program]))
        return nullptr;
    setPassStates(desc, pass, multisample, scissor, blendMode);
    SXraVertexLayout layout;
    // A path vertex is just a position: two floats, 8 bytes.
    layout.SetBufferLayouts({SXraVertexBufferLayout{8, XraStepPerVertex, 1}});
    layout.SetAttributes({SXraVertexAttribute{XraVertexFloat2, 0, 0, 0, 0}});
    desc.SetVertexLayout(layout);
    pipeline = create(m_context, desc);
    return pipeline.Get();
}

CXraGraphicsPipelineState* CEkPathRenderer::texturePipeline(int32_t blendMode, int32_t format,
                                                            bool scissor)
{
    // The same contract as in pathPipeline: the mode is checked, the format must be 0 or 1.
    if (!m_context || blendMode < 0 || blendMode >= kBlendModeCount)
        return nullptr;
    CXraRef<CXraGraphicsPipelineState>& pipeline =
        m_texturePipelines[blendMode * 4 + format * 2 + (scissor ? 1 : 0)];
    if (pipeline)
        return pipeline.Get();
    // There is no depth or stencil attachment here, so no stencil state is set either.
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(textureFormat(format), -1, -1, 0));
    if (!loadStages(desc, kTextureProgram))
        return nullptr;
    if (blendMode != 0)
        desc.SetBlendState(0, EkMakeBlendState(blendMode));
    desc.scissorTestEnable = scissor ? 1 : 0;
    SXraVertexLayout layout;
    // 16 bytes per vertex: two floats at offset 0 for attribute 0 and two at offset 8 for
    // attribute 1.
    layout.SetBufferLayouts({SXraVertexBufferLayout{16, XraStepPerVertex, 1}});
    layout.SetAttributes({SXraVertexAttribute{XraVertexFloat2, 0, 0, 0, 0},
                          SXraVertexAttribute{XraVertexFloat2, 8, 0, 1, 0}});
    desc.SetVertexLayout(layout);
    pipeline = create(m_context, desc);
    return pipeline.Get();
}

// Fills the cache ahead of drawing for RGBA8 and blend modes 0 and 1. With multisampling that asks
// for 2 * 2 * 2 * 3 = 24 path pipelines, without it 12, plus 4 texture pipelines. Results are not
// looked at: a pipeline that could not be built is tried again on its next request.
bool CEkPathRenderer::preparePipelines()
{
    constexpr int32_t kRgba8 = 0;
    const int32_t multisampleVariants = m_sampleCount > 1 ? 2 : 1;
    for (Program program : {ColorProgram, GradientProgram}) {
        for (int32_t multisample = 0; multisample < multisampleVariants; ++multisample) {
            for (int32_t blendMode : {0, 1}) {
                // The blend mode changes nothing in a stencil pipeline but is part of its slot, so
                // both modes are requested. Stencil pipelines with scissor are left to their first
                // use.
                pathPipeline(program, StencilPass, multisample, false, blendMode, kRgba8);
                for (bool scissor : {false, true})
                    pathPipeline(program, CoverPass, multisample, scissor, blendMode, kRgba8);
            }
        }
    }
    for (int32_t blendMode : {0, 1})
        for (bool scissor : {false, true})
            texturePipeline(blendMode, kRgba8, scissor);
    return true;
}
