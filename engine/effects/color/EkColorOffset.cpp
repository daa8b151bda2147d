/*
 * Turns one colour parameter into a luma and chroma triple on the CPU and hands it to a single
 * full-frame fragment pass. The identity test looks only at the colour's alpha, while the drawing
 * uses only its red, green and blue. The triple travels in the uniform buffer sized by the
 * constructor, and a failed draw falls back to copying the input.
 */
#include "engine/effects/color/EkColorOffset.h"

#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>

namespace {

// Three packed 4-byte floats, the size of the one WriteVec3 in renderPasses; the two have to
// change together.
constexpr int32_t kColorOffsetUniformBytes = 12;

} // namespace

void CEkColorOffsetDesc::defineParameters()
{
    defineColorParam(ParamColor, SEkColor());
}

std::array<float, 3> CEkColorOffset::offsetYuv(const SEkColor& color, bool halfFloat, float hdrGain)
{
    const float r = color.red, g = color.green, b = color.blue;
    const float gain = halfFloat && hdrGain > 1.0f ? hdrGain : 1.0f;
    // Both chroma rows sum to zero, so greys carry no chroma: white gives (1, 0, 0), or (2, 0, 0)
    // with a half-float gain of 2. Pure red gives (0.2126, -0.09991, 0.615).
    return {(0.2126f * r + 0.7152f * g + 0.0722f * b) * gain,
            (-0.09991f * r - 0.33609f * g + 0.436f * b) * gain,
            (0.615f * r - 0.55861f * g - 0.05639f * b) * gain};
}

CEkColorOffset::CEkColorOffset()
    : CEkSampledPatternEffect({&m_program}, kColorOffsetUniformBytes),
      m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "ColorOffset"))
{
}

bool CEkColorOffset::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    SEkColor color;
    settings->GetColorVal(CEkColorOffsetDesc::ParamColor, &color);
    // Alpha does not scale the tint: 0.01 and 1 render alike, and only a value within 1e-5 of zero
    // skips the effect.
    if (std::fabs(color.alpha) > 1e-5f)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkColorOffset::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, int32_t variant)
{
    SEkColor color;
    settings->GetColorVal(CEkColorOffsetDesc::ParamColor, &color);
    const std::array<float, 3> yuv = offsetYuv(color, variant == 1, settings->GetSdrToHdrGain());
    EkWriteUniforms(
        m_uniforms.Get(), 0, kColorOffsetUniformBytes,
        [&](CXraUniformBlockWriter& writer) { writer.WriteVec3(yuv[0], yuv[1], yuv[2]); });
    const SEkGpuEffectPass pass =
        EkFullFramePass(commonPrograms(), variant, m_program.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, inputs[0], m_sampler.Get(), output);
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Color offset could not draw!", inputs[0], output);
    return EkOk;
}
