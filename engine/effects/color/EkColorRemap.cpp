/*
 * Bakes sixteen level values and four curve texts into a 256-texel lookup texture for every draw,
 * then runs one fragment pass that reads the picture and that texture. InitRenderer creates the
 * samplers, the uniform buffer and the texture that renderPasses fills, and releaseOwnObjects
 * drops them. Curve tables sit in a cache member that lasts between draws, so an unchanged curve
 * is not sampled again. Saturation bypasses the table and reaches the shader as a uniform.
 */
#include "engine/effects/color/EkColorRemap.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

constexpr int32_t kColorRemapUniformBytes = 4;

SEkGpuProgramDesc remapProgram()
{
    // Half-float output names its own fragment shader, since colour there may exceed 1 while the
    // table covers just 0 to 1.
    SEkGpuProgramDesc desc;
    desc.fragment = "ColorRemap";
    desc.halfFloatFragment = "ColorRemap16F";
    return desc;
}

SEkRemapLevels levelsOf(IEkEffectSettings* settings, int32_t group)
{
    // Four parameters 100 apart make a group, so groups are 400 apart: group 0 starts at 500, and
    // group 2 reads 1300, 1400, 1500 and 1600.
    const int32_t first = CEkColorRemapDesc::ParamLevelsRGB + 400 * group;
    return {float(settings->GetFloatVal(first)), float(settings->GetFloatVal(first + 100)),
            float(settings->GetFloatVal(first + 200)), float(settings->GetFloatVal(first + 300))};
}

} // namespace

void CEkColorRemapDesc::defineParameters()
{
    for (int32_t channel = 0; channel < 4; ++channel)
        defineStringParam(ParamCurveRGB + 100 * channel, EkFxStringOther,
                          CEkString(kEkIdentityRemapCurve));
    // Each channel's levels: input black, input white, output black, output white.
    for (int32_t level = 0; level < 16; ++level)
        defineFloatParam(ParamLevelsRGB + 100 * level, level % 2 == 0 ? 0.0 : 1.0, 0.0, 1.0);
    // The last level id is 500 + 15 x 100 = 2000, so saturation at 2100 follows without a clash.
    defineFloatParam(ParamSaturation, 1.0, 0.0, 10.0);
}

CEkColorRemap::CEkColorRemap() : CEkGpuPatternEffect({&m_program}), m_program(remapProgram()) {}

EkResult CEkColorRemap::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_pictureSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    // Nearest filtering returns the stored table entries as they are, without blending neighbours.
    m_tableSampler = EkEffectSampler(1, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kColorRemapUniformBytes);
    m_table = CXraRef<CXraTexture>::Adopt(
        CXraContext::GetCurrentContext()->CreateTexture(XraFormatRGBA8, SXraSize{256, 1}, 1, 0));
    return m_pictureSampler && m_tableSampler && m_uniforms && m_table ? EkOk : EkErrGpuResource;
}

void CEkColorRemap::releaseOwnObjects()
{
    m_pictureSampler.Reset();
    m_tableSampler.Reset();
    m_uniforms.Reset();
    m_table.Reset();
}

EkResult CEkColorRemap::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkOk;
    IEkVideoFrame* input = inputs[0];
    const SEkRemapLevels channels[3] = {levelsOf(settings, 1), levelsOf(settings, 2),
                                        levelsOf(settings, 3)};
    // These pointers lead into the curve cache and must stay valid through the master lookup
    // below. One draw asks for at most four different texts, well under the 16 tables the cache
    // keeps.
    const EkRemapCurveTable* channelCurves[3];
    for (int32_t x = 0; x < 3; ++x)
        channelCurves[x] = &m_curves.table(
            settings->GetStringVal(CEkColorRemapDesc::ParamCurveRGB + 100 * (x + 1)));
    const std::array<uint8_t, 1024> texels = EkRemapTableTexels(
        levelsOf(settings, 0), channels,
        m_curves.table(settings->GetStringVal(CEkColorRemapDesc::ParamCurveRGB)), channelCurves);
    // 1024 bytes are 256 texels of four bytes. The upload has to come before the pass, which would
    // otherwise read the table of an earlier draw.
    if (!context->UploadTexture(m_table.Get(), texels.data(), 1024, 0, 0, 256, 1, 0, 0))
        return copyInputAfterFailure("Failed to upload the remap table!", input, output);
    EkWriteUniforms(m_uniforms.Get(), 0, kColorRemapUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteFloat(floatValue(settings, CEkColorRemapDesc::ParamSaturation));
                    });
    CXraTexture* texture = input->GetTexture();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_pictureSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, m_table.Get(),
                                               m_tableSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Color remap could not draw!", input, output);
    return EkOk;
}
