/*
 * Smears a frame along one direction, in one pass or through a chain of reduced copies. The mipmap
 * setting and the level count choose the route: below one level the input is sampled directly,
 * otherwise the picture is halved repeatedly and two resulting levels are blended. Both routes
 * take their sample spacing from the same calculation and write it to a uniform buffer made at
 * initialisation, so initialisation must succeed before a frame is drawn. A failed draw on either
 * route ends in a copy of the input.
 */
#include "engine/effects/color/EkDirBlur.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkMipmapBlurLevels.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

void CEkDirBlurDesc::defineParameters()
{
    defineFloatParam(ParamLength, 15.0, 0.0, 1000.0);
    // The range is 10000 turns either way. Only the choice of the halving axis folds the angle
    // into one turn; the sample step uses the angle as given.
    defineFloatParam(ParamAngle, 0.0, -3600000.0, 3600000.0);
    defineBooleanParam(ParamMipmap, false);
}

namespace {

// A two-float step of 8 bytes and a sample count of 4.
constexpr int32_t kPlainUniformBytes = 12;
// The 15 weights take 16 bytes each, 240 in all; the step, the sample count and the blend add 8 +
// 4 + 4 = 16.
constexpr int32_t kMipmapUniformBytes = 256;
// The per-frame members of the mipmap block, after the 15 weight slots.
constexpr int32_t kMipmapFrameOffset = 240;
// Sixteen samples have 15 gaps between them, which matches the division by 15 in sampleStep, so
// they span the whole length.
constexpr int32_t kPlainSamples = 16;

bool within(float value, float low, float high)
{
    return value >= low && value <= high;
}

} // namespace

float CEkDirBlur::normalizedAngle(float degrees)
{
    // No number of whole turns brings NaN or infinity into range, so they count as 0.
    if (!std::isfinite(degrees))
        return 0.0f;
    // Adds just enough whole turns to reach 0 or more: -30 needs one and gives 330, -400 needs
    // ceil(1.11) = 2 and gives 320.
    if (degrees < 0.0f)
        return degrees + 360.0f * std::ceil(-degrees / 360.0f);
    // Removes the whole turns: 750 loses floor(2.08) = 2 of them and gives 30.
    if (degrees >= 360.0f)
        return degrees - 360.0f * std::floor(degrees / 360.0f);
    return degrees;
}

// Directions within 30 degrees of an axis halve that axis alone, so the side across the blur keeps
// its resolution. Opposite directions agree: 20 and 200 are both horizontal. The limits belong to
// the axis ranges, so 30 is horizontal and 60 is vertical, while 45 is diagonal and halves both
// sides.
CEkDirBlur::Axis CEkDirBlur::axisOf(float degrees)
{
    const float a = normalizedAngle(degrees);
    if (within(a, 0.0f, 30.0f) || within(a, 150.0f, 210.0f) || (a >= 330.0f && a < 360.0f))
        return AxisHorizontal;
    if (within(a, 60.0f, 120.0f) || within(a, 240.0f, 300.0f))
        return AxisVertical;
    return AxisDiagonal;
}

int32_t CEkDirBlur::levelCount(float length, int32_t inputWidth)
{
    // The smaller limit wins: a narrow input caps the chain however long the blur is, and a short
    // blur caps it however wide the input is.
    return std::min(EkBlurLevelsForSize(inputWidth, 15), EkBlurLevelsForLength(length));
}

std::array<float, CEkDirBlur::kWeightCount> CEkDirBlur::kernelWeights()
{
    std::array<float, kWeightCount> weights{};
    float total = 0.0f;
    for (int32_t j = -7; j <= 7; ++j) {
        // x runs from -1 to 1, so the raw weight is 1 in the middle and exp(-2), about 0.135, at
        // both ends.
        const float x = float(j) / 7.0f;
        weights[size_t(j + 7)] = std::exp(-2.0f * x * x);
        total += weights[size_t(j + 7)];
    }
    // With a sum of 1, a weighted sum over a flat colour gives that colour back.
    for (float& weight : weights)
        weight /= total;
    return weights;
}

std::array<float, 2> CEkDirBlur::sampleStep(float length, float degrees, int32_t width,
                                            int32_t height, bool bottomUp)
{
    const float theta = degrees * kEkRadiansPerDegree;
    const float sign = bottomUp ? 1.0f : -1.0f;
    // Each axis is divided by its own side, so neither may be 0. At angle 0, a length of 150 on a
    // width of 1000 gives 150 / 1000 / 15 = 0.01, which is 10 pixels.
    return {std::cos(theta) * length / float(width) / 15.0f,
            sign * std::sin(theta) * length / float(height) / 15.0f};
}

CEkDirBlur::CEkDirBlur()
    : CEkGpuPatternEffect({&m_plainProgram, &m_mipmapProgram}),
      m_plainProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "DirBlur")),
      m_mipmapProgram(EkGpuProgram("SetAlphaCommon", "DirBlurMipmap", 3)),
      m_weights(kernelWeights())
{
}

bool CEkDirBlur::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                            IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // A length of 0 makes the step zero, and all samples would read the same spot.
    return identityWhenZero(settings, {CEkDirBlurDesc::ParamLength}, inputIndex);
}

EkResult CEkDirBlur::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    const bool samplers = EkMakeBlurLevelSamplers(m_samplers);
    m_plainUniforms = makeUniformBuffer(kPlainUniformBytes);
    m_mipmapUniforms = makeUniformBuffer(kMipmapUniformBytes);
    // The kernel never changes: its weights go in once, with the buffer.
    if (m_mipmapUniforms)
        EkWriteUniforms(m_mipmapUniforms.Get(), 0, kMipmapFrameOffset,
                        [&](CXraUniformBlockWriter& writer) {
                            writer.WriteFloatArray(m_weights.data(), kWeightCount);
                        });
    return samplers && m_plainUniforms && m_mipmapUniforms ? EkOk : EkErrGpuResource;
}

void CEkDirBlur::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_plainUniforms.Reset();
    m_mipmapUniforms.Reset();
}

EkResult CEkDirBlur::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!commonPrograms())
        return copyInputAfterFailure("Dir blur has no common programs!", input, output);
    const float length = floatValue(settings, CEkDirBlurDesc::ParamLength);
    const float degrees = floatValue(settings, CEkDirBlurDesc::ParamAngle);
    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    // A count of 0 selects the plain route, either because the setting is off or because the
    // length or the width allows no halving.
    const int32_t count =
        settings->GetBooleanVal(CEkDirBlurDesc::ParamMipmap) ? levelCount(length, rect.width) : 0;
    const EkResult drawn = count < 1
                               ? renderPlain(input, output, length, degrees, variant)
                               : renderMipmapped(input, output, length, degrees, count, variant);
    if (EkFailed(drawn))
        return copyInputAfterFailure("Dir blur could not draw!", input, output);
    return EkOk;
}

EkResult CEkDirBlur::renderPlain(IEkVideoFrame* input, IEkVideoFrame* output, float length,
                                 float degrees, int32_t variant)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The size comes from the output, as the length is in output pixels, but the orientation comes
    // from the input, the texture being sampled.
    const auto step =
        sampleStep(length, degrees, rect.width, rect.height, EkIsBottomUp(input->GetTexture()));
    EkWriteUniforms(m_plainUniforms.Get(), 0, kPlainUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(step[0], step[1]);
                        writer.WriteInt(kPlainSamples);
                    });
    return EkRunGpuEffectPass(EkFullFramePass(
        commonPrograms(), variant, m_plainProgram.pipeline(variant), m_plainUniforms.Get(),
        XraStageFragmentBit, input, m_samplers[0].Get(), output));
}

EkResult CEkDirBlur::renderMipmapped(IEkVideoFrame* input, IEkVideoFrame* output, float length,
                                     float degrees, int32_t count, int32_t variant)
{
    // The axis is fixed once for the whole chain, so every level is halved the same way.
    const Axis axis = axisOf(degrees);
    SEkCountedHolder<IEkVideoFrame> levelA, levelB;
    const EkResult built = EkBuildBlurLevels(
        input, count,
        [&](IEkVideoFrame* source, IEkVideoFrame** level) {
            return halve(source, axis, variant, level);
        },
        &levelA.object, &levelB.object);
    if (EkFailed(built))
        return built;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // Texture coordinates do not depend on resolution, so the step is measured on the output and
    // needs no scaling for the smaller levels.
    const auto step = sampleStep(length, degrees, rect.width, rect.height,
                                 EkIsBottomUp(levelA.object->GetTexture()));
    // Writing starts at byte 240, which leaves the weights stored by InitRenderer in place.
    EkWriteUniforms(m_mipmapUniforms.Get(), kMipmapFrameOffset,
                    kMipmapUniformBytes - kMipmapFrameOffset, [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(step[0], step[1]);
                        writer.WriteInt(kWeightCount);
                        writer.WriteFloat(EkBlurLevelBlend(length, count));
                    });
    return EkRunTwoLevelBlurPass(commonPrograms(), variant, m_mipmapProgram.pipeline(variant),
                                 m_mipmapUniforms.Get(), levelA.object, m_samplers[0].Get(),
                                 levelB.object, m_samplers[1].Get(), output);
}

EkResult CEkDirBlur::halve(IEkVideoFrame* source, Axis axis, int32_t variant, IEkVideoFrame** level)
{
    SEkImagePosition rect;
    source->GetImagePosition(&rect);
    // A 101 x 50 source becomes 50 x 50 for the horizontal axis and 50 x 25 for the diagonal one.
    // The lower bound of 1 keeps a side from reaching 0.
    if (axis != AxisVertical)
        rect.width = std::max(rect.width / 2, 1);
    if (axis != AxisHorizontal)
        rect.height = std::max(rect.height / 2, 1);
    const EkResult allocated =
        EkAllocateWorkFrame(resourceManager(), source, source->GetPixelFormat(), rect, level);
    if (EkFailed(allocated))
        return allocated;
    // The common programs are used without a test because renderPasses has already returned if
    // they are missing.
    const CEkCommonGpuPrograms::SCopyEntry& copy =
        commonPrograms()->copyTexture2D(EkCommonProgramVariant(variant));
    CXraTexture* texture = source->GetTexture();
    SEkGpuEffectPass pass;
    pass.pipeline = copy.pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture,
                                                            m_samplers[0].Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = (*level)->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
