#include "engine/effects/color/EkCartoonLines.h"

#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

constexpr int32_t kEdgeUniformBytes = 136;
constexpr int32_t kLineUniformBytes = 172;
constexpr int32_t kLineAlphaUniformBytes = 152;
constexpr float kLineColour[3] = {0.293f, 0.0742f, 0.2188f};

// `alphaOnly`: the target's colour is kept and only the alpha written, by a
// blend that takes the colour from the target and the alpha from the pass.
SEkGpuProgramDesc edgeSecondPass(bool alphaOnly)
{
    SEkGpuProgramDesc desc = EkGpuProgram("CartoonXDOGGaussian", "CartoonXDOGSecondPass");
    if (alphaOnly) {
        desc.blend.enable = 1;
        desc.blend.srcColorFactor = XraBlendZero;
        desc.blend.dstColorFactor = XraBlendOne;
        desc.blend.srcAlphaFactor = XraBlendOne;
        desc.blend.dstAlphaFactor = XraBlendZero;
    }
    return desc;
}

SEkGpuProgramDesc copyOver()
{
    SEkGpuProgramDesc desc = EkGpuProgram(kFullFrameCommonVertex, "CopyTexture2DCommon");
    desc.blend = EkBlendState(XraBlendSrcAlpha, XraBlendOneMinusSrcAlpha, XraBlendAdd);
    return desc;
}

// The drawn colour times the target's alpha, which stays.
SEkGpuProgramDesc underTargetAlpha(const char* fragment)
{
    SEkGpuProgramDesc desc = EkGpuProgram(kFullFrameCommonVertex, fragment);
    desc.blend.enable = 1;
    desc.blend.srcColorFactor = XraBlendDstAlpha;
    desc.blend.dstColorFactor = XraBlendZero;
    desc.blend.srcAlphaFactor = XraBlendZero;
    desc.blend.dstAlphaFactor = XraBlendOne;
    return desc;
}

SEkImagePosition linesRect(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

} // namespace

CEkCartoonLines::CEkCartoonLines()
    : m_edgeFirstPass(EkGpuProgram("CartoonXDOGGaussian", "CartoonXDOGFirstPass")),
      m_edgeSecondPassAlpha(edgeSecondPass(true)), m_edgeSecondPassAll(edgeSecondPass(false)),
      m_copyOver(copyOver()), m_lineIntegral(underTargetAlpha("CartoonLIC")),
      m_lineIntegralAlpha(underTargetAlpha("CartoonLICAlpha"))
{
}

bool CEkCartoonLines::init()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    const auto buffer = [&](int32_t bytes) {
        return CXraRef<CXraBuffer>::Adopt(
            context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, bytes));
    };
    m_edgeUniforms = buffer(kEdgeUniformBytes);
    m_lineUniforms = buffer(kLineUniformBytes);
    m_lineAlphaUniforms = buffer(kLineAlphaUniformBytes);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_linearSamplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    m_narrowWeights = CEkBilateralFilter::gaussianWeights(3, 0.5f);
    m_wideWeights = CEkBilateralFilter::gaussianWeights(5, 0.8f);
    m_lineWeights = CEkBilateralFilter::gaussianWeights(9, 3.0f);
    return m_edgeUniforms && m_lineUniforms && m_lineAlphaUniforms && m_nearestSampler &&
           m_linearSamplers[0] && m_linearSamplers[1];
}

void CEkCartoonLines::release()
{
    for (CEkGpuEffectProgram* program :
         {&m_edgeFirstPass, &m_edgeSecondPassAlpha, &m_edgeSecondPassAll, &m_copyOver,
          &m_lineIntegral, &m_lineIntegralAlpha})
        program->release();
    m_edgeUniforms.Reset();
    m_lineUniforms.Reset();
    m_lineAlphaUniforms.Reset();
    m_nearestSampler.Reset();
    for (auto& sampler : m_linearSamplers)
        sampler.Reset();
}

bool CEkCartoonLines::build(int32_t variant, bool strokeOnly)
{
    return m_edgeFirstPass.build(variant) &&
           (strokeOnly ? m_edgeSecondPassAll : m_edgeSecondPassAlpha).build(variant) &&
           m_copyOver.build(variant) &&
           (strokeOnly ? m_lineIntegralAlpha : m_lineIntegral).build(variant);
}

void CEkCartoonLines::lineColour(bool grayscale, float gain, float colour[3])
{
    for (int32_t c = 0; c < 3; ++c)
        colour[c] = grayscale ? 0.0f : kLineColour[c] * (gain > 1.0f ? gain : 1.0f);
}

EkResult CEkCartoonLines::render(const SFrame& frame, IEkVideoEffectResourceManager* manager,
                                 CEkCommonGpuPrograms* programs, IEkVideoEffect* tangentField)
{
    const bool strokeOnly = !frame.graded;
    if (!build(frame.variant, strokeOnly))
        return EkErrUnexpected;
    if (!tangentField)
        return EkErrNullPointer;
    const SEkImagePosition half = linesRect(frame.smoothed);
    const int32_t format = frame.smoothed->GetPixelFormat();
    // The luma's Gaussians across, then down into the lines picture: the
    // graded picture's alpha, or a white picture of its own.
    SEkCountedHolder<IEkVideoFrame> firstPass, white, over, flow;
    EkResult result = EkAllocateWorkFrame(manager, frame.output, format, half, &firstPass.object);
    if (EkSucceeded(result) && strokeOnly)
        result = EkAllocateWorkFrame(manager, frame.output, format, half, &white.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrame(manager, frame.output, format, half, &over.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrame(manager, frame.output, format, half, &flow.object);
    if (EkFailed(result))
        return result;
    CXraTexture* lines = (strokeOnly ? white.object : frame.graded)->GetTexture();
    result = detectEdges(frame, programs, firstPass.object, lines);
    if (EkFailed(result))
        return result;
    // The lines over a cleared frame feed the flow field.
    SEkGpuEffectPass copy;
    copy.pipeline = m_copyOver.pipeline(frame.variant);
    copy.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, lines,
                                                            m_nearestSampler.Get())};
    copy.vertices = EkStandardQuad(programs, frame.variant, lines);
    copy.target = over.object->GetTexture();
    copy.width = half.width;
    copy.height = half.height;
    copy.loadAction = XraLoadClear;
    result = EkRunGpuEffectPass(copy);
    if (EkFailed(result))
        return result;
    IEkVideoFrame* overFrame = over.object;
    // Its own failure copies its input, a usable if flat field.
    tangentField->Render(&overFrame, 1, flow.object, nullptr, nullptr, 0);
    result = EkCopyGpuVideoFrame(frame.input, frame.output, manager);
    if (EkFailed(result))
        return result;
    return integrate(frame, programs, lines, flow.object);
}

EkResult CEkCartoonLines::detectEdges(const SFrame& frame, CEkCommonGpuPrograms* programs,
                                      IEkVideoFrame* firstPass, CXraTexture* lines)
{
    const SEkImagePosition half = linesRect(firstPass);
    const auto writeBlock = [&](float stepX, float stepY) {
        EkWriteUniforms(m_edgeUniforms.Get(), 0, kEdgeUniformBytes,
                        [&](CXraUniformBlockWriter& writer) {
                            writer.WriteFloatArray(m_narrowWeights.data(), 3);
                            writer.WriteFloatArray(m_wideWeights.data(), 5);
                            writer.WriteVec2(stepX, stepY);
                        });
    };
    const int32_t stages = XraStageVertexBit | XraStageFragmentBit;
    writeBlock(1.0f / float(half.width), 0.0f);
    EkResult result = EkRunGpuEffectPass(EkTextureFramePass(
        programs, frame.variant, m_edgeFirstPass.pipeline(frame.variant), m_edgeUniforms.Get(),
        stages, frame.smoothed->GetTexture(), m_nearestSampler.Get(), firstPass->GetTexture(),
        half.width, half.height));
    if (EkFailed(result))
        return result;
    writeBlock(0.0f, 1.0f / float(half.height));
    const bool strokeOnly = !frame.graded;
    SEkGpuEffectPass second = EkTextureFramePass(
        programs, frame.variant,
        (strokeOnly ? m_edgeSecondPassAll : m_edgeSecondPassAlpha).pipeline(frame.variant),
        m_edgeUniforms.Get(), stages, firstPass->GetTexture(), m_nearestSampler.Get(), lines,
        half.width, half.height);
    // Over the graded picture only the alpha is written; its colour stays.
    second.loadAction = strokeOnly ? XraLoadDefault : XraLoadKeep;
    return EkRunGpuEffectPass(second);
}

EkResult CEkCartoonLines::integrate(const SFrame& frame, CEkCommonGpuPrograms* programs,
                                    CXraTexture* lines, IEkVideoFrame* flow)
{
    const bool strokeOnly = !frame.graded;
    const SEkImagePosition half = linesRect(flow);
    CXraBuffer* uniforms = strokeOnly ? m_lineAlphaUniforms.Get() : m_lineUniforms.Get();
    EkWriteUniforms(uniforms, 0, strokeOnly ? kLineAlphaUniformBytes : kLineUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteFloatArray(m_lineWeights.data(), 9);
                        writer.WriteVec2(1.0f / float(half.width), 1.0f / float(half.height));
                        if (!strokeOnly) {
                            float colour[3];
                            lineColour(frame.grayscale, frame.lineColourGain, colour);
                            writer.WriteVec3(colour[0], colour[1], colour[2]);
                        }
                    });
    const SEkImagePosition full = linesRect(frame.output);
    CXraTexture* flowTexture = flow->GetTexture();
    SEkGpuEffectPass pass;
    pass.pipeline = (strokeOnly ? m_lineIntegralAlpha : m_lineIntegral).pipeline(frame.variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, lines,
                                                            m_linearSamplers[0].Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, flowTexture,
                                                            m_linearSamplers[1].Get())};
    pass.vertices = EkStandardQuad(programs, frame.variant, flowTexture);
    pass.target = frame.output->GetTexture();
    pass.width = full.width;
    pass.height = full.height;
    // The copied input stays underneath: its alpha scales the drawn colour.
    pass.loadAction = XraLoadKeep;
    return EkRunGpuEffectPass(pass);
}
