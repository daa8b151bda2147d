/*
 * Turns one input frame into an edge-direction field in the output through a chain of three
 * full-frame passes. InitRenderer picks one of two paths from a device feature and keeps the
 * choice in m_tensorPath, which decides later which programs are built up front and which render
 * method runs. Both render methods only prepare pipelines and two intermediate textures, then hand
 * them as an SChain to runChain, which does the drawing. The tensor path keeps its intermediates
 * in holders between frames, while the direction path creates them anew for each frame. One
 * uniform buffer serves all three passes and is rewritten before each.
 */
#include "engine/effects/color/EkTangentField.h"

#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkSobelStep.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// One vec2, the sampling step of a pass: two floats of four bytes.
constexpr int32_t kTangentFieldUniformBytes = 8;
// The tensor is stored unremapped, in half floats.
constexpr int32_t kTensorVariant = 1;
constexpr int32_t kHolderAlignment = 128;

// The device feature of rendering into half-float colour buffers.
constexpr int32_t kHalfFloatRenderTargets = 3;

} // namespace

// The base gets an empty program list because the programs in use depend on the path.
// buildPipelines and releaseOwnObjects therefore have to handle all five themselves, and a program
// added here must be added there too.
CEkTangentField::CEkTangentField()
    : CEkGpuPatternEffect({}), m_direction(EkGpuProgram("TangentField", "TangentField")),
      m_smooth(EkGpuProgram(kFullFrameCommonVertex, "TangentFieldSmooth")),
      m_tensor(EkGpuProgram("TangentField", "StructureTensor")),
      m_tensorFirstPass(EkGpuProgram(kFullFrameCommonVertex, "TangentFieldFirstPass")),
      m_tensorSecondPass(EkGpuProgram(kFullFrameCommonVertex, "TangentFieldSecondPass"))
{
}

// The index is not checked and must be 0 or 1. On the direction path both holders are null, so the
// result is null as well.
CXraTexture* CEkTangentField::heldTexture(int32_t index) const
{
    return m_holders[index] ? m_holders[index]->texture() : nullptr;
}

EkResult CEkTangentField::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    if (!commonPrograms())
        return EkErrUnexpected;
    m_uniforms = makeUniformBuffer(kTangentFieldUniformBytes);
    // Only the nearest sampler for inputs of the output's size is made here; renderPasses makes
    // the linear one when a frame first needs it.
    m_inputSamplers[0] = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    if (!m_uniforms || !m_inputSamplers[0])
        return EkErrGpuResource;
    // This has to be settled before the holders below are made, and before buildPipelines, which
    // reads the flag to pick its programs.
    m_tensorPath = CXraContext::GetCurrentContext()->IsFeatureSupported(kHalfFloatRenderTargets);
    // The holders are made without a size; renderTensorPath sizes them to each output. A restart
    // on the direction path drops any holder left from before.
    for (auto& holder : m_holders)
        holder = m_tensorPath ? std::make_unique<CEkRenderTextureHolder>(XraFormatRGBA16F, true,
                                                                         kHolderAlignment)
                              : nullptr;
    return EkOk;
}

// Builds ahead the variants that are known without a frame. The first two tensor programs draw
// into the half-float holders and so have a fixed variant, while the programs that draw into the
// output start with variant 0. The render methods call build again with the variant of the actual
// output.
void CEkTangentField::buildPipelines()
{
    if (m_tensorPath) {
        m_tensor.build(kTensorVariant);
        m_tensorFirstPass.build(kTensorVariant);
        m_tensorSecondPass.build(0);
    }
    else {
        m_direction.build(0);
        m_smooth.build(0);
    }
}

void CEkTangentField::releaseOwnObjects()
{
    // All five programs are released whichever path was chosen, so this does not depend on
    // m_tensorPath.
    for (CEkGpuEffectProgram* program :
         {&m_direction, &m_smooth, &m_tensor, &m_tensorFirstPass, &m_tensorSecondPass})
        program->release();
    m_uniforms.Reset();
    for (auto& sampler : m_inputSamplers)
        sampler.Reset();
    for (auto& holder : m_holders)
        holder.reset();
    m_tensorPath = false;
}

// Gives up the textures but keeps the holder objects, so the next frame on the tensor path can
// size them again through ensureSize without a new InitRenderer. The holders are null on the
// direction path.
void CEkTangentField::releaseCachedResources()
{
    for (auto& holder : m_holders)
        if (holder)
            holder->release();
}

EkResult CEkTangentField::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                       IEkVideoFrame* output, IEkEffectSettings* settings,
                                       IEkEffectContext*, int32_t)
{
    return renderPasses(inputs, count, output, settings, EkGpuEffectVariant(output));
}

EkResult CEkTangentField::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings*, int32_t variant)
{
    if (!commonPrograms())
        return EkOk;
    IEkVideoFrame* input = inputs[0];
    // An input of another size is sampled between texels in every pass.
    const int32_t sizeFlag = EkSobelStep(input, output).sameSize ? 0 : 1;
    // Slot 1 is filled on the first frame whose input and output differ in size and then kept. The
    // sampler chosen here also reads the intermediates, not just the input.
    if (!m_inputSamplers[sizeFlag])
        m_inputSamplers[sizeFlag] = EkEffectSampler(
            0, sizeFlag ? XraFilterLinear : XraFilterNearest, XraAddressClampToEdge);
    CXraSampler* sampler = m_inputSamplers[sizeFlag].Get();
    if (!sampler)
        return EkErrGpuResource;
    return m_tensorPath ? renderTensorPath(input, output, variant, sampler)
                        : renderDirectionPath(input, output, variant, sampler);
}

EkResult CEkTangentField::renderTensorPath(IEkVideoFrame* input, IEkVideoFrame* output,
                                           int32_t variant, CXraSampler* sampler)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The first two programs draw into half-float textures whatever the output is; only the last
    // one follows the output's variant.
    if (!m_tensor.build(kTensorVariant) || !m_tensorFirstPass.build(kTensorVariant) ||
        !m_tensorSecondPass.build(variant))
        return EkErrUnexpected;
    // The intermediates take the size of the output, not of the input, so any scaling happens in
    // the Sobel pass.
    for (auto& holder : m_holders)
        if (!holder || !holder->ensureSize(uint32_t(rect.width), uint32_t(rect.height), true))
            return EkErrUnexpected;
    SChain chain;
    chain.sobel = m_tensor.pipeline(kTensorVariant);
    chain.across = m_tensorFirstPass.pipeline(kTensorVariant);
    chain.intermediateVariant = kTensorVariant;
    chain.down = m_tensorSecondPass.pipeline(variant);
    chain.outputVariant = variant;
    chain.intermediates[0] = m_holders[0]->texture();
    chain.intermediates[1] = m_holders[1]->texture();
    return runChain(chain, input, output, sampler);
}

EkResult CEkTangentField::renderDirectionPath(IEkVideoFrame* input, IEkVideoFrame* output,
                                              int32_t variant, CXraSampler* sampler)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    if (!m_direction.build(variant) || !m_smooth.build(variant))
        return EkErrUnexpected;
    CXraContext* context = CXraContext::GetCurrentContext();
    // m_smooth draws with one variant into both an intermediate and the output, so the
    // intermediates need the format that belongs to that variant.
    const EXraTextureFormat format = variant == 1 ? XraFormatRGBA16F : XraFormatRGBA8;
    // Made and dropped within the frame.
    CXraRef<CXraTexture> directions[2];
    for (auto& texture : directions) {
        texture = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
            format, SXraSize{rect.width, rect.height}, 1, XraTextureRenderTarget));
        if (!texture)
            return EkErrGpuResource;
    }
    SChain chain;
    chain.sobel = m_direction.pipeline(variant);
    // One program averages in both directions, because the step that runChain writes is horizontal
    // for one pass and vertical for the other.
    chain.across = chain.down = m_smooth.pipeline(variant);
    chain.intermediateVariant = chain.outputVariant = variant;
    chain.intermediates[0] = directions[0].Get();
    chain.intermediates[1] = directions[1].Get();
    return runChain(chain, input, output, sampler);
}

// Runs the passes in table order, each reading the texture the one before it wrote, so no pass
// samples its own target. The steps are one texel of the output: at 1920 x 1080 the second pass
// gets (1/1920, 0) and the third (0, 1/1080). The Sobel program reads its step in the vertex stage
// and the other two in the fragment stage, hence the stage column.
EkResult CEkTangentField::runChain(const SChain& chain, IEkVideoFrame* input, IEkVideoFrame* output,
                                   CXraSampler* sampler)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const SEkSobelStep sobel = EkSobelStep(input, output);
    const struct {
        CXraGraphicsPipelineState* pipeline;
        int32_t variant;
        CXraTexture* source;
        CXraTexture* target;
        float step[2];
        int32_t uniformStages;
    } passes[] = {{chain.sobel,
                   chain.intermediateVariant,
                   input->GetTexture(),
                   chain.intermediates[0],
                   {sobel.x, sobel.y},
                   XraStageVertexBit},
                  {chain.across,
                   chain.intermediateVariant,
                   chain.intermediates[0],
                   chain.intermediates[1],
                   {1.0f / float(rect.width), 0.0f},
                   XraStageFragmentBit},
                  {chain.down,
                   chain.outputVariant,
                   chain.intermediates[1],
                   output->GetTexture(),
                   {0.0f, 1.0f / float(rect.height)},
                   XraStageFragmentBit}};
    for (const auto& pass : passes) {
        // The buffer is shared, so the step must be written before the pass that uses it is run. A
        // failing pass ends the chain, since the next one would read a texture that was not drawn.
        EkWriteUniforms(
            m_uniforms.Get(), 0, kTangentFieldUniformBytes,
            [&](CXraUniformBlockWriter& writer) { writer.WriteVec2(pass.step[0], pass.step[1]); });
        const EkResult result = EkRunGpuEffectPass(EkTextureFramePass(
            commonPrograms(), pass.variant, pass.pipeline, m_uniforms.Get(), pass.uniformStages,
            pass.source, sampler, pass.target, rect.width, rect.height));
        if (EkFailed(result))
            return result;
    }
    return EkOk;
}
