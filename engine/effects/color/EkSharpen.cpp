/*
 * Sharpens in two passes that share one uniform buffer: the first blurs the input along rows into
 * a work frame, the second reads both the input and that frame and writes the output. Each pass
 * fills the buffer just before it draws, and the kernel weights go up only when the radius has
 * changed. The cached radius therefore has to describe what the current buffer holds, so making a
 * new buffer resets it. A failed allocation or draw leads to the input being copied to the output.
 */
#include "engine/effects/color/EkSharpen.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGaussianKernel.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

namespace {

// Seven weight slots of 16 bytes make 112, and the larger of the two passes adds a two-float step
// and the amount, 12 bytes more.
constexpr int32_t kSharpenUniformBytes = 124;
// Where the per-pass members start, after the seven 16-byte weight slots.
constexpr int32_t kPassMembersOffset = 112;
// The blur pass has only the two-float step; the amount follows it in the sharpening pass.
constexpr int32_t kBlurMemberBytes = 8;
constexpr int32_t kSharpenMemberBytes = 12;
// Radii closer together than this count as the same, so the weights are not computed and uploaded
// again.
constexpr float kRadiusTolerance = 1e-5f;

// One name serves both shader stages. The blur takes 2 vertex attributes; the sharpening pass
// takes 3, as its quad has separate coordinates for each of its two textures.
SEkGpuProgramDesc sharpenProgram(const char* name, int32_t attributeCount)
{
    SEkGpuProgramDesc desc;
    desc.vertex = desc.fragment = name;
    desc.attributeCount = attributeCount;
    return desc;
}

} // namespace

void CEkSharpenDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 5.1, 0.0, 10.0);
    defineFloatParam(ParamAmount, 1.0, 0.0, 5.0);
}

// The half kernel runs from the centre, side[0], out to side[3], and is mirrored here into seven
// taps. The default radius 5.1 gives a standard deviation of 1.7.
std::array<float, CEkSharpen::kWeightCount> CEkSharpen::weightsFor(float radius)
{
    float side[4];
    EkGaussianHalfKernel(radius / 3.0f, 3, side);
    return {side[3], side[2], side[1], side[0], side[1], side[2], side[3]};
}

CEkSharpen::CEkSharpen()
    : CEkGpuPatternEffect({&m_blurProgram, &m_sharpenProgram}),
      m_blurProgram(sharpenProgram("Sharpen1stPass", 2)),
      m_sharpenProgram(sharpenProgram("Sharpen2ndPass", 3))
{
}

bool CEkSharpen::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                            IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Either one at 0 leaves the picture as it is.
    return identityWhenZero(settings, {CEkSharpenDesc::ParamRadius}, inputIndex) ||
           identityWhenZero(settings, {CEkSharpenDesc::ParamAmount}, inputIndex);
}

EkResult CEkSharpen::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Sampler 0 reads the input in both passes; sampler 1 reads the blurred frame in the second.
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kSharpenUniformBytes);
    // A new buffer holds no weights.
    m_cachedRadius = -1.0f;
    return m_samplers[0] && m_samplers[1] && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkSharpen::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkSharpen::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> intermediate;
    // The work frame is modelled on the output, not the input, and the holder drops its reference
    // on every return path.
    const EkResult allocated =
        EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
    if (EkFailed(allocated)) {
        copyInputAfterFailure("Sharpen could not allocate its intermediate frame!", input, output);
        return allocated;
    }
    if (!commonPrograms())
        return copyInputAfterFailure("Sharpen has no common programs!", input, output);
    const float radius = floatValue(settings, CEkSharpenDesc::ParamRadius);
    const float amount = floatValue(settings, CEkSharpenDesc::ParamAmount);
    // The second pass is skipped when the blur fails, since it would otherwise read a work frame
    // that was not filled.
    if (EkFailed(blurHorizontally(input, intermediate.object, radius, variant)) ||
        EkFailed(sharpen(input, intermediate.object, output, radius, amount, variant)))
        return copyInputAfterFailure("Sharpen could not draw!", input, output);
    return EkOk;
}

void CEkSharpen::writeBlock(float radius, float stepX, float stepY, const float* amount)
{
    // The reset value -1 lies outside the radius range of 0 to 10, so the first write after
    // InitRenderer includes the weights.
    const bool newWeights = std::fabs(radius - m_cachedRadius) > kRadiusTolerance;
    if (newWeights) {
        m_weights = weightsFor(radius);
        m_cachedRadius = radius;
    }
    // With new weights the blur pass writes bytes 0 to 120; with the same radius only 112 to 120.
    // The sharpening pass that follows with that radius then writes just 112 to 124.
    const int32_t offset = newWeights ? 0 : kPassMembersOffset;
    const int32_t end = kPassMembersOffset + (amount ? kSharpenMemberBytes : kBlurMemberBytes);
    m_mappedUniformBytes +=
        EkWriteUniforms(m_uniforms.Get(), offset, end - offset, [&](CXraUniformBlockWriter& writer) {
            // The order has to follow the block's layout: the weights fill the first 112 bytes, so
            // the step lands at 112 whether or not they are written.
            if (newWeights)
                writer.WriteFloatArray(m_weights.data(), kWeightCount);
            writer.WriteVec2(stepX, stepY);
            if (amount)
                writer.WriteFloat(*amount);
        });
}

EkResult CEkSharpen::blurHorizontally(IEkVideoFrame* input, IEkVideoFrame* intermediate,
                                      float radius, int32_t variant)
{
    SEkImagePosition rect;
    intermediate->GetImagePosition(&rect);
    // One texel of the intermediate, whatever the radius.
    writeBlock(radius, 1.0f / float(rect.width), 0.0f, nullptr);
    CXraTexture* texture = input->GetTexture();
    SEkGpuEffectPass pass;
    pass.pipeline = m_blurProgram.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_samplers[0].Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = intermediate->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkSharpen::sharpen(IEkVideoFrame* input, IEkVideoFrame* intermediate,
                             IEkVideoFrame* output, float radius, float amount, int32_t variant)
{
    CXraTexture* texture = input->GetTexture();
    CXraTexture* blurred = intermediate->GetTexture();
    // The vertex buffer is borrowed from the common alpha program, so the quad is written again
    // for each render. Input and work frame may be stored in opposite row orders, hence one
    // orientation flag for each.
    CXraBuffer* vertices =
        commonPrograms()->setAlpha(EkCommonProgramVariant(variant)).vertices.Get();
    EkWriteTwoCoordinateQuad(vertices, EkIsBottomUp(texture), EkIsBottomUp(blurred));
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The step is now one output texel down the column, and passing the amount selects the longer
    // block.
    writeBlock(radius, 0.0f, 1.0f / float(rect.height), &amount);
    SEkGpuEffectPass pass;
    pass.pipeline = m_sharpenProgram.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_samplers[0].Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, blurred,
                                                            m_samplers[1].Get())};
    pass.vertices = vertices;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
