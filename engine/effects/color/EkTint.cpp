/*
 * Recolours a frame with one 3 x 3 matrix computed on the CPU from a temperature and a tint.
 * renderPasses gets the matrix from adaptation, writes it to the uniform buffer and draws a single
 * quad. adaptation in turn asks whitePoint for two whites, compares them as cone responses and
 * builds the matrix from their ratios. Both functions are static and depend only on their
 * arguments and the constant tables, so they can be called without a renderer.
 */
#include "engine/effects/color/EkTint.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/color/EkBlackBodyTable.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// A mat3 in a uniform block takes three columns of 16 bytes each.
constexpr int32_t kTintUniformBytes = 48;
// Table rows of the three white points the positions run between.
constexpr float kRow4000K = 30.0f;
// The rows are 100 K apart and start at 1000 K: 1000 + 55 x 100 = 6500, and likewise rows 30 and
// 390 give 4000 and 40000.
constexpr float kRow6500K = 55.0f;
constexpr float kRow40000K = 390.0f;
// How far a warming target white moves from Z to X per unit of temperature.
constexpr float kWarmShift = 0.15f;

// The Bradford cone-response matrix and its inverse.
const CEkMatrix4x4 kBradford(0.8951f, 0.2664f, -0.1614f, 0, -0.7502f, 1.7135f, 0.0367f, 0, 0.0389f,
                             -0.0685f, 1.0296f, 0, 0, 0, 0, 1);
const CEkMatrix4x4 kBradfordInverse(0.9869929f, -0.1470543f, 0.1599627f, 0, 0.4323053f, 0.5183603f,
                                    0.0492912f, 0, -0.0085287f, 0.0400428f, 0.9684867f, 0, 0, 0,
                                    0, 1);

std::array<float, 3> coneResponse(const std::array<float, 3>& xyz)
{
    std::array<float, 3> lms{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            lms[size_t(row)] += kBradford(row, column) * xyz[size_t(column)];
    return lms;
}

// Only the fragment program is named; the other fields keep the defaults of the description.
SEkGpuProgramDesc tintProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "Tint";
    return desc;
}

} // namespace

void CEkTintDesc::defineParameters()
{
    defineFloatParam(ParamTemperature, 0.0, -1.0, 1.0);
    defineFloatParam(ParamTint, 0.0, -1.0, 1.0);
}

std::array<float, 3> CEkTint::whitePoint(float position)
{
    const float p = std::clamp(position, -1.0f, 1.0f);
    // Mixes row numbers rather than colours, so the white follows the curve of the table. Position
    // 0.5 gives 27.5 + 195 = row 222.5, and -0.5 gives 27.5 + 15 = row 42.5.
    const float q = p >= 0.0f ? kRow6500K * (1.0f - p) + kRow40000K * p
                              : kRow6500K * (1.0f - std::fabs(p)) + kRow4000K * std::fabs(p);
    // Row 222.5 blends rows 222 and 223 half and half. The clamps keep both indices inside the
    // table, also when q falls on the last row and has no successor.
    const int i = std::clamp(int(std::floor(q)), 0, kEkBlackBodyRowCount - 1);
    const int j = std::min(i + 1, kEkBlackBodyRowCount - 1);
    const float f = q - float(i);
    const float x = (1.0f - f) * kEkBlackBodyChromaticities[i][0] + f * kEkBlackBodyChromaticities[j][0];
    const float y = (1.0f - f) * kEkBlackBodyChromaticities[i][1] + f * kEkBlackBodyChromaticities[j][1];
    // Converts chromaticity (x, y) to XYZ scaled to Y = 1, with z taken as 1 - x - y.
    return {x / y, 1.0f, (1.0f - x - y) / y};
}

std::array<float, 9> CEkTint::adaptation(float temperature, float tint)
{
    std::array<float, 3> reference = whitePoint(0.0f);
    // The sign is turned because positions grow toward 40000 K while a positive temperature goes
    // toward 4000 K.
    std::array<float, 3> target = whitePoint(-temperature);
    // Applies to warming only. Temperature 0.5 adds 0.075 to X and takes 0.075 from Z, leaving Y
    // as it was.
    if (temperature > 0.0f) {
        target[0] += kWarmShift * temperature;
        target[2] -= kWarmShift * temperature;
    }
    // Brings both whites to the same luminance. whitePoint returns Y = 1 for each and the shift
    // above does not touch Y, so the factor is 1.
    for (float& component : reference)
        component *= target[1] / reference[1];
    const std::array<float, 3> r = coneResponse(reference);
    const std::array<float, 3> t = coneResponse(target);
    // 0.7 at tint 1, 1 at 0 and 1.3 at -1.
    const float d = (1.0f - tint) * 0.5f;
    const float middleGain = 0.7f * (1.0f - d) + 1.3f * d;
    // Each cone response is scaled by target over reference, and the tint changes only the middle
    // one.
    const CEkMatrix4x4 diagonal(t[0] / r[0], 0, 0, 0, 0, t[1] / r[1] * middleGain, 0, 0, 0, 0,
                                t[2] / r[2], 0, 0, 0, 0, 1);
    // Read from right to left: XYZ to cone responses, scaling there, then back to XYZ.
    const CEkMatrix4x4 adapted = kBradfordInverse * diagonal * kBradford;
    std::array<float, 9> columns{};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            columns[size_t(column * 3 + row)] = adapted(row, column);
    return columns;
}

CEkTint::CEkTint()
    : CEkSampledPatternEffect({&m_program}, kTintUniformBytes), m_program(tintProgram())
{
}

// With both parameters at zero the two whites coincide and the middle gain is 1, so the matrix
// would be the identity up to rounding.
bool CEkTint::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                         int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkTintDesc::ParamTemperature, CEkTintDesc::ParamTint},
                            inputIndex);
}

EkResult CEkTint::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                               IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const std::array<float, 9> matrix = adaptation(
        floatValue(settings, CEkTintDesc::ParamTemperature), floatValue(settings, CEkTintDesc::ParamTint));
    EkWriteUniforms(m_uniforms.Get(), 0, kTintUniformBytes,
                    [&](CXraUniformBlockWriter& writer) { writer.WriteMat3(matrix.data()); });
    CXraTexture* texture = input->GetTexture();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Tint could not draw!", input, output);
    return EkOk;
}
