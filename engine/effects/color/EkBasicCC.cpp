/*
 * Corrects colour in one full-frame pass, with the master group alone or with shadows, midtones,
 * highlights and master together, weighted through a luma texture. The descriptor lays out its
 * parameters as a grid of groups and roles, and the renderer reads them back through the same
 * paramId. InitRenderer has to run first, since it makes the samplers, uniform buffers and weight
 * texture that renderPasses uses. Each render fills the uniform block of the chosen mode and then
 * draws; when the weights are missing or the draw fails, it falls back to copying the input.
 */
#include "engine/effects/color/EkBasicCC.h"

#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkToneWeightTextureHook.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/image/EkHsvConversion.h"

#include <cmath>

namespace {

struct SEkRoleLimits {
    double defaultValue;
    double minimum;
    double maximum;
};

// Indexed by Role, so the entries must keep the order of that enumeration.
constexpr SEkRoleLimits kRoleLimits[CEkBasicCCDesc::RoleCount] = {
    {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {0.0, 0.0, 360.0},  {0.0, 0.0, 10.0},
    {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},
    {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0},
};

} // namespace

int32_t CEkBasicCCDesc::paramId(Group group, Role role)
{
    // Group value 1 with role value 6 gives 1900 and is kept, while role value 7 computes 2000 and
    // becomes 2200. Everything above moves by the same 200, so ids stay distinct. Settings are
    // read by these ids, so a change here must reach definition and reading alike.
    const int32_t id = 100 + 1200 * group + 100 * role;
    // From the shadows' blue gain on, the ids skip 2000 and 2100.
    return group >= GroupShadows && id >= 2000 ? id + 200 : id;
}

void CEkBasicCCDesc::defineParameters()
{
    for (int32_t group = 0; group < GroupCount; ++group)
        for (int32_t role = 0; role < RoleCount; ++role) {
            const SEkRoleLimits& limits = kRoleLimits[role];
            defineFloatParam(paramId(Group(group), Role(role)), limits.defaultValue, limits.minimum,
                             limits.maximum);
        }
    defineBooleanParam(ParamIsProcessOtherTones, false);
}

namespace {

// Gain and saturation take 16 bytes, offset and contrast another 16, and the balance pair the last
// 8.
constexpr int32_t kMasterUniformBytes = 40;
// Four vec4 take 64 bytes and eight vec3 follow on 16-byte strides, the last one without padding:
// 64 + 7 x 16 + 12 = 188.
constexpr int32_t kBasicCCToneUniformBytes = 188;
// The tone-weight texture: 128 luma steps, shadows and highlights 0.2 wide.
constexpr int32_t kToneTexels = 128;
constexpr float kToneWidth = 0.2f;

float value(IEkEffectSettings* settings, CEkBasicCCDesc::Group group, CEkBasicCCDesc::Role role)
{
    return float(settings->GetFloatVal(CEkBasicCCDesc::paramId(group, role)));
}

// A group's gain vector (master times each channel) and offset vector
// (master plus each channel).
std::array<float, 3> groupVector(IEkEffectSettings* settings, CEkBasicCCDesc::Group group,
                                 CEkBasicCCDesc::Role master)
{
    // Any role other than the master gain is treated as an offset. The red, green and blue roles
    // must directly follow their master role in the enumeration, as they are reached by adding 1
    // to 3. A master gain of 2 with a red gain of 1.5 gives 3, while offsets of 0.1 and 0.05 give
    // 0.15.
    const bool gain = master == CEkBasicCCDesc::RoleGainMaster;
    const float m = value(settings, group, master);
    std::array<float, 3> channels{};
    for (int32_t c = 0; c < 3; ++c) {
        const float v = value(settings, group, CEkBasicCCDesc::Role(master + 1 + c));
        channels[size_t(c)] = gain ? m * v : m + v;
    }
    return channels;
}

std::array<float, 2> groupBalance(IEkEffectSettings* settings, CEkBasicCCDesc::Group group)
{
    return CEkBasicCC::balanceOffset(value(settings, group, CEkBasicCCDesc::RoleBalanceHue),
                                     value(settings, group, CEkBasicCCDesc::RoleBalanceStrength));
}

// The tone-mode groups in the order of the block's vec4 components.
constexpr CEkBasicCCDesc::Group kToneOrder[4] = {
    CEkBasicCCDesc::GroupShadows, CEkBasicCCDesc::GroupMidtones, CEkBasicCCDesc::GroupHighlights,
    CEkBasicCCDesc::GroupMaster};

} // namespace

// Takes the pure colour of the hue, subtracts its BT.709 luma from blue and red, and scales both
// differences into a U, V shift. Red (1, 0, 0) has luma 0.2126, so strength 1 gives about (-0.100,
// 0.615). Strength 0 gives no shift whatever the hue.
std::array<float, 2> CEkBasicCC::balanceOffset(float hueDegrees, float strength)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    EkcHsvToRgb(hueDegrees, 1.0f, 1.0f, &r, &g, &b);
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return {(b - y) * 0.46993f * strength, (r - y) * 0.78105f * strength};
}

// The base is constructed before the two program members, so the addresses passed to it must not
// be dereferenced during its construction.
CEkBasicCC::CEkBasicCC()
    : CEkGpuPatternEffect({&m_masterProgram, &m_toneProgram}),
      m_masterProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "BasicCC")),
      m_toneProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "BasicToneCC"))
{
}

bool CEkBasicCC::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                            IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Tone mode is always rendered, even with neutral values. Otherwise the master group alone
    // decides, because the master block reads no other group.
    if (settings->GetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones))
        return false;
    // Neutral at 1: saturation, contrast and the gains; at 0: strength and offsets.
    static constexpr CEkBasicCCDesc::Role kAtOne[] = {
        CEkBasicCCDesc::RoleSaturation, CEkBasicCCDesc::RoleContrast,
        CEkBasicCCDesc::RoleGainMaster, CEkBasicCCDesc::RoleGainRed,
        CEkBasicCCDesc::RoleGainGreen,  CEkBasicCCDesc::RoleGainBlue};
    // The tolerance lets values that differ from neutral only by rounding still count as neutral.
    for (CEkBasicCCDesc::Role role : kAtOne)
        if (std::fabs(value(settings, CEkBasicCCDesc::GroupMaster, role) - 1.0f) > 1e-5f)
            return false;
    // The balance hue is missing on purpose: with strength 0 it has no effect, so any hue may
    // still be an identity.
    static constexpr CEkBasicCCDesc::Role kAtZero[] = {
        CEkBasicCCDesc::RoleBalanceStrength, CEkBasicCCDesc::RoleOffsetMaster,
        CEkBasicCCDesc::RoleOffsetRed, CEkBasicCCDesc::RoleOffsetGreen,
        CEkBasicCCDesc::RoleOffsetBlue};
    for (CEkBasicCCDesc::Role role : kAtZero)
        if (std::fabs(value(settings, CEkBasicCCDesc::GroupMaster, role)) > 1e-5f)
            return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkBasicCC::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_pictureSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    // Nearest filtering makes each luma pick one of the 128 weight steps, without blending between
    // neighbours.
    m_toneSampler = EkEffectSampler(1, XraFilterNearest, XraAddressClampToEdge);
    m_masterUniforms = makeUniformBuffer(kMasterUniformBytes);
    m_toneUniforms = makeUniformBuffer(kBasicCCToneUniformBytes);
    // Null without the builder: tone mode then falls back to a copy.
    const FEkToneWeightTextureFactory toneWeights = EkToneWeightTextureHook();
    m_toneWeights = CXraRef<CXraTexture>::Adopt(
        toneWeights ? toneWeights(kToneTexels, kToneWidth, kToneWidth) : nullptr);
    // The weight texture is left out of this test, so that master mode still works without it.
    return m_pictureSampler && m_toneSampler && m_masterUniforms && m_toneUniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkBasicCC::releaseOwnObjects()
{
    // After this, InitRenderer must succeed again before the next draw, because renderPasses
    // relies on these objects.
    m_pictureSampler.Reset();
    m_toneSampler.Reset();
    m_masterUniforms.Reset();
    m_toneUniforms.Reset();
    m_toneWeights.Reset();
}

void CEkBasicCC::writeMasterBlock(IEkEffectSettings* settings)
{
    const auto gain =
        groupVector(settings, CEkBasicCCDesc::GroupMaster, CEkBasicCCDesc::RoleGainMaster);
    const auto offset =
        groupVector(settings, CEkBasicCCDesc::GroupMaster, CEkBasicCCDesc::RoleOffsetMaster);
    const auto uv = groupBalance(settings, CEkBasicCCDesc::GroupMaster);
    EkWriteUniforms(m_masterUniforms.Get(), 0, kMasterUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        // The write order is the layout of the shader's block: each float fills
                        // the fourth component after a vec3, putting saturation at byte 12, offset
                        // at 16, contrast at 28 and the balance pair at 32.
                        writer.WriteVec3(gain[0], gain[1], gain[2]);
                        writer.WriteFloat(value(settings, CEkBasicCCDesc::GroupMaster,
                                                CEkBasicCCDesc::RoleSaturation));
                        writer.WriteVec3(offset[0], offset[1], offset[2]);
                        writer.WriteFloat(value(settings, CEkBasicCCDesc::GroupMaster,
                                                CEkBasicCCDesc::RoleContrast));
                        writer.WriteVec2(uv[0], uv[1]);
                    });
}

void CEkBasicCC::writeToneBlock(IEkEffectSettings* settings)
{
    // The values are gathered by quantity rather than by group, so that one vec4 carries one
    // quantity for all four groups. The first component of each belongs to the shadows and the
    // last to the master, as kToneOrder sets.
    float saturation[4], u[4], v[4], contrast[4];
    for (int32_t i = 0; i < 4; ++i) {
        const CEkBasicCCDesc::Group group = kToneOrder[i];
        saturation[i] = value(settings, group, CEkBasicCCDesc::RoleSaturation);
        contrast[i] = value(settings, group, CEkBasicCCDesc::RoleContrast);
        const auto uv = groupBalance(settings, group);
        u[i] = uv[0];
        v[i] = uv[1];
    }
    EkWriteUniforms(m_toneUniforms.Get(), 0, kBasicCCToneUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        for (const float* member : {saturation, u, v, contrast})
                            writer.WriteVec4(member[0], member[1], member[2], member[3]);
                        // All four gain vectors come first, from byte 64, and then the four offset
                        // vectors, from byte 128. Swapping the two loops would interleave gains
                        // and offsets and no longer match the block.
                        for (const CEkBasicCCDesc::Role role :
                             {CEkBasicCCDesc::RoleGainMaster, CEkBasicCCDesc::RoleOffsetMaster})
                            for (const CEkBasicCCDesc::Group group : kToneOrder) {
                                const auto vector = groupVector(settings, group, role);
                                writer.WriteVec3(vector[0], vector[1], vector[2]);
                            }
                    });
}

EkResult CEkBasicCC::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const bool toneMode = settings->GetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones);
    // Tested before any uniforms are written. Only tone mode needs the weights, so master mode
    // goes on without them.
    if (toneMode && !m_toneWeights)
        return copyInputAfterFailure("Basic CC has no tone-weight texture!", input, output);
    if (toneMode)
        writeToneBlock(settings);
    else
        writeMasterBlock(settings);
    // Program and uniform buffer must be chosen by the same flag, since the two blocks differ in
    // size and layout.
    SEkGpuEffectPass pass = EkFullFramePass(
        commonPrograms(), variant, (toneMode ? m_toneProgram : m_masterProgram).pipeline(variant),
        (toneMode ? m_toneUniforms : m_masterUniforms).Get(), XraStageFragmentBit, input,
        m_pictureSampler.Get(), output);
    // Added only in tone mode, as the master pass has no weight texture to bind.
    if (toneMode)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            2, XraStageFragmentBit, m_toneWeights.Get(), m_toneSampler.Get()));
    // A failed draw leaves the output to the copy, whose result becomes the result of the render.
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Basic CC could not draw!", input, output);
    return EkOk;
}
