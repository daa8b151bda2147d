/*
 * Supplies the drawing shared by lens effects that read one input past its edges. A derived class
 * computes its values in renderPasses and hands drawWrapped a callback that fills the uniform
 * block; drawWrapped then binds block, input and sampler and runs the pass. The uniform buffer
 * must exist before that, so InitRenderer has to succeed first.
 */
#include "engine/effects/geometry/EkEdgeWrapEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/render/frames/EkVideoFrame.h"

CEkEdgeWrapEffect::CEkEdgeWrapEffect(std::vector<CEkGpuEffectProgram*> programs,
                                     int32_t uniformBytes)
    : CEkGpuPatternEffect(std::move(programs)), m_uniformBytes(uniformBytes)
{
}

EkResult CEkEdgeWrapEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_uniforms = makeUniformBuffer(m_uniformBytes);
    // Asking for the mirror sampler here creates it, so a device that cannot make one fails at
    // setup and not in the middle of a frame.
    return m_uniforms && sampler(EEkEdgeWrap::Mirror) ? EkOk : EkErrGpuResource;
}

void CEkEdgeWrapEffect::releaseOwnObjects()
{
    m_uniforms.Reset();
    // An emptied slot is filled again by sampler() on its next use.
    for (CXraRef<CXraSampler>& held : m_samplers)
        held.Reset();
}

CXraSampler* CEkEdgeWrapEffect::sampler(EEkEdgeWrap wrap)
{
    CXraRef<CXraSampler>& held = m_samplers[int(wrap)];
    if (!held) {
        // Indexed by the value of EEkEdgeWrap, as m_samplers is, so the order here must follow the
        // enum: Clamp 0, Repeat 1, Mirror 2.
        static const int32_t kAddress[] = {XraAddressClampToEdge, XraAddressRepeat,
                                           XraAddressMirroredRepeat};
        held = EkEffectSampler(0, XraFilterLinear, kAddress[int(wrap)]);
    }
    return held.Get();
}

EkResult CEkEdgeWrapEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                         IEkVideoFrame* output, IEkEffectSettings* settings,
                                         IEkEffectContext* context, int32_t renderMode)
{
    // EkErrUnexpected alone is turned into EkOk below; any other failure code reaches the caller
    // unchanged.
    const EkResult result =
        CEkGpuPatternEffect::renderEffect(inputs, count, output, settings, context, renderMode);
    // The input stands in for the picture then, and the failure is logged.
    return result == EkErrUnexpected ? EkOk : result;
}

EkResult CEkEdgeWrapEffect::drawWrapped(CEkGpuEffectProgram& program, int32_t variant,
                                        EEkEdgeWrap wrap, int32_t bytes,
                                        const std::function<void(CXraUniformBlockWriter&)>& write,
                                        IEkVideoFrame* input, IEkVideoFrame* output)
{
    CXraTexture* texture = input->GetTexture();
    // The written size must equal the size asked for. A callback whose fields do not add up to
    // `bytes` therefore ends in a copied input, not in a draw with a partly filled block.
    if (EkWriteUniforms(m_uniforms.Get(), 0, bytes, write) != bytes)
        return copyInputAfterFailure("Failed to write the uniform buffer!", input, output);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBufferRange(0, XraStageFragmentBit, m_uniforms.Get(),
                                                          0, bytes),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, sampler(wrap))};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("The effect could not draw!", input, output);
    return EkOk;
}
