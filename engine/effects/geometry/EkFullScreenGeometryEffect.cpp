/*
 * Draws a one-input effect as one shader pass over the whole output, with a uniform block, a
 * sampler and the standard quad. InitRenderer makes the sampler and the buffer once, and drawPass
 * reuses them for every pass. renderPasses ties the steps together: it gives drawPass a callback
 * that fills the block through writeUniforms, and falls back to copying the input when the draw
 * fails. renderEffect then decides whether the caller sees that fallback as an error.
 */
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

SEkGpuProgramDesc fullScreenProgram(const char* fragment)
{
    SEkGpuProgramDesc desc;
    desc.fragment = fragment;
    return desc;
}

} // namespace

// The base gets the address of m_program before that member is constructed, so during its own
// construction it may keep the pointer but must not read through it.
CEkFullScreenGeometryEffect::CEkFullScreenGeometryEffect(const char* fragment, int32_t uniformBytes,
                                                         bool failuresAnswerOk)
    : CEkGpuPatternEffect({&m_program}), m_uniformBytes(uniformBytes),
      m_failuresAnswerOk(failuresAnswerOk), m_program(fullScreenProgram(fragment))
{
}

EkResult CEkFullScreenGeometryEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // makeSampler is virtual, so it is called here and not in the constructor, where a subclass
    // override would not be reached.
    m_sampler = makeSampler();
    m_uniforms = makeUniformBuffer(m_uniformBytes);
    return m_sampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkFullScreenGeometryEffect::releaseOwnObjects()
{
    m_sampler.Reset();
    m_uniforms.Reset();
}

CXraRef<CXraSampler> CEkFullScreenGeometryEffect::makeSampler()
{
    return EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
}

EkResult CEkFullScreenGeometryEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                                   IEkVideoFrame* output,
                                                   IEkEffectSettings* settings,
                                                   IEkEffectContext* context, int32_t renderMode)
{
    // Only EkErrUnexpected can be turned into EkOk. Another error, such as EkErrGpuResource,
    // reaches the caller even with the flag set.
    const EkResult result =
        CEkGpuPatternEffect::renderEffect(inputs, count, output, settings, context, renderMode);
    // The input stands in for the picture then, and the failure is logged.
    return m_failuresAnswerOk && result == EkErrUnexpected ? EkOk : result;
}

EkResult CEkFullScreenGeometryEffect::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                                   IEkVideoFrame* output,
                                                   IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The lambda captures locals by reference, so it must run before this method returns and must
    // not be stored.
    const EkResult drawn = drawPass(input, output, variant, [&](CXraUniformBlockWriter& writer) {
        writeUniforms(writer, settings, input, rect.width, rect.height);
    });
    if (EkFailed(drawn))
        return copyInputAfterFailure("The effect could not draw!", input, output);
    return EkOk;
}

EkResult CEkFullScreenGeometryEffect::drawPass(
    IEkVideoFrame* source, IEkVideoFrame* target, int32_t variant,
    const std::function<void(CXraUniformBlockWriter&)>& write)
{
    CXraTexture* texture = source->GetTexture();
    // Each pass rewrites the same buffer from offset 0, so the values hold only until the next
    // drawPass.
    EkWriteUniforms(m_uniforms.Get(), 0, m_uniformBytes, write);
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    // The quad is chosen by the source texture, while the pass size comes from the target, so the
    // two frames may differ in size.
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
