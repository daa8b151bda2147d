/*
 * Darkens or tints a frame toward its edges in two steps: the input is copied to the output, then
 * a quad is drawn over it that replaces the colour and keeps the copied alpha. The second step
 * samples the input, not the output it is writing to. Failures in setup or drawing fall back to
 * showing the input, while a failed copy returns its own error.
 */
#include "engine/effects/geometry/EkVignetteEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

void CEkVignetteEffectDesc::defineParameters()
{
    defineFloatParam(ParamDegree, 0.0, 0.0, 1.0);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineFloatParam(ParamMinAlpha, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMaxAlpha, 1.0, 0.0, 1.0);
}

namespace {

// Three floats of colour, the inner radius, two opacities and the band width: 12 + 4 + 8 + 4 = 28
// bytes, in the order renderPasses writes them.
constexpr int32_t kVignetteUniformBytes = 28;
// The distance from the texture's centre to a corner, in texture units.
constexpr float kCornerDistance = 0.7071f;

// The program writes the whole colour over the copied input and keeps the
// copy's alpha.
SEkGpuProgramDesc vignetteProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "Vignette";
    desc.blend.enable = 1;
    desc.blend.srcColorFactor = XraBlendOne;
    desc.blend.dstColorFactor = XraBlendZero;
    desc.blend.colorOperation = XraBlendAdd;
    desc.blend.srcAlphaFactor = XraBlendZero;
    desc.blend.dstAlphaFactor = XraBlendOne;
    desc.blend.alphaOperation = XraBlendAdd;
    return desc;
}

} // namespace

CEkVignetteEffect::CEkVignetteEffect()
    : CEkSampledPatternEffect({&m_program}, kVignetteUniformBytes), m_program(vignetteProgram())
{
}

bool CEkVignetteEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                   IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkVignetteEffectDesc::ParamDegree}, inputIndex);
}

EkResult CEkVignetteEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, int32_t variant)
{
    using Desc = CEkVignetteEffectDesc;
    IEkVideoFrame* input = inputs[0];
    CXraTexture* texture = input->GetTexture();
    // Checked before anything is written to the output, so the fallback copy is the only one made.
    CXraBuffer* quad = EkStandardQuad(commonPrograms(), variant, texture);
    if (!quad)
        return copyInputAfterFailure("Vignette has no shared quad!", input, output);
    const EkResult copied = EkCopyGpuVideoFrame(input, output, resourceManager());
    if (EkFailed(copied))
        return copied;

    SEkColor color;
    settings->GetColorVal(Desc::ParamColor, &color);
    const float gain = settings->GetSdrToHdrGain();
    // Only a half-float output can hold values above 1, so the gain is applied there alone: red
    // 0.5 with a gain of 2 becomes 1.0. A gain of 1 or less changes nothing.
    if (EkcIsHalfFloatTexturePixelFormat(output->GetPixelFormat()) && gain > 1.0f) {
        color.red *= gain;
        color.green *= gain;
        color.blue *= gain;
    }
    const float degree = floatValue(settings, Desc::ParamDegree);
    EkWriteUniforms(m_uniforms.Get(), 0, kVignetteUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec3(color.red, color.green, color.blue);
                        // This radius and the band width written last add up to the corner
                        // distance. Degree 0.25 gives a radius of 0.5303 and a band of 0.1768;
                        // degree 1 gives a radius of 0, so the band starts at the centre.
                        writer.WriteFloat((1.0f - degree) * kCornerDistance);
                        writer.WriteVec2(floatValue(settings, Desc::ParamMinAlpha),
                                         floatValue(settings, Desc::ParamMaxAlpha));
                        writer.WriteFloat(degree * kCornerDistance);
                    });

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = quad;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The blend takes alpha from the target, so the copied frame has to survive the start of the
    // pass; clearing it would lose that alpha.
    pass.loadAction = XraLoadKeep;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Vignette could not draw!", input, output);
    return EkOk;
}
