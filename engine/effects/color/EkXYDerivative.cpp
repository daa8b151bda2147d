/*
 * Turns the input into its derivative tensor with one full-frame pass. The sampling step is worked
 * out anew for each render from the input and the output, written to the uniform buffer and then
 * read by the pass, so the write has to come first.
 */
#include "engine/effects/color/EkXYDerivative.h"

#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkSobelStep.h"
#include "engine/render/frames/EkVideoFrame.h"

CEkXYDerivative::CEkXYDerivative()
    : CEkGpuPatternEffect({&m_program}), m_program(EkGpuProgram("XYDerivative", "XYDerivative"))
{
}

EkResult CEkXYDerivative::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Both are made for slot 0 because a pass binds just one of them.
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(8);
    return m_nearestSampler && m_linearSampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkXYDerivative::releaseOwnObjects()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkXYDerivative::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings*, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const SEkSobelStep step = EkSobelStep(input, output);
    EkWriteUniforms(m_uniforms.Get(), 0, 8,
                    [&](CXraUniformBlockWriter& writer) { writer.WriteVec2(step.x, step.y); });
    // The step is bound to the vertex stage. At equal sizes nearest sampling reads exact texels;
    // when the picture is scaled, linear sampling blends neighbours.
    const SEkGpuEffectPass pass = EkFullFramePass(
        commonPrograms(), variant, m_program.pipeline(variant), m_uniforms.Get(), XraStageVertexBit,
        input, step.sameSize ? m_nearestSampler.Get() : m_linearSampler.Get(), output);
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("XY derivative could not draw!", input, output);
    return EkOk;
}
