/*
 * Blurs a frame with a separable Gaussian: one horizontal pass into an intermediate frame, then
 * one vertical pass into the output. The radius selects one of four programs with different tap
 * counts, and a radius beyond the taps is reached by spacing them wider. Both passes share the
 * chosen program's uniform buffer, so the horizontal pass must run first: it writes the weights
 * that the vertical pass reads. The weights are cached between renders, and only the program that
 * the radius needs is built.
 */
#include "engine/effects/color/EkGaussianBlur.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGaussianKernel.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// A radius up to this is no blur at all.
constexpr float kIdentityRadius = 0.1f;
// A program serves radii up to this many times its taps.
constexpr float kProgramReach = 1.25f;
// Compared with the change in spread, in the same unit as the radius.
constexpr float kWeightReuseTolerance = 0.1f;

// The block: the weights, each in a 16-byte slot, then the step.
int32_t stepOffset(int32_t taps)
{
    // The extra slot is for the centre weight. With 8 taps there are 9 slots, so the step starts
    // at byte 144.
    return (taps + 1) * 16;
}
int32_t uniformBytes(int32_t taps)
{
    // The step is a pair of floats, so 8 taps need 152 bytes in all.
    return stepOffset(taps) + 8;
}

SEkGpuProgramDesc sampleProgram(int32_t index)
{
    // Indexed in step with kTaps and the uniform buffers, so the three must keep the same order.
    static const char* const names[CEkGaussianBlur::kProgramCount] = {
        "GaussianBlurSample1", "GaussianBlurSample2", "GaussianBlurSample3",
        "GaussianBlurSample4"};
    SEkGpuProgramDesc desc;
    desc.fragment = names[index];
    return desc;
}

float gaussianRadius(IEkEffectSettings* settings)
{
    return float(settings->GetFloatVal(CEkGaussianBlurDesc::ParamRadius));
}

} // namespace

void CEkGaussianBlurDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 5.0, 0.0, 1000.0);
}

CEkGaussianBlur::SKernel CEkGaussianBlur::kernelFor(float radius)
{
    SKernel kernel;
    // The last program is the fallback for radii beyond every program's reach. The loop takes the
    // first match, so kTaps must rise for the smallest sufficient program to be chosen.
    kernel.program = kProgramCount - 1;
    for (int32_t program = 0; program < kProgramCount; ++program)
        if (radius <= kProgramReach * float(kTaps[program])) {
            kernel.program = program;
            break;
        }
    kernel.taps = kTaps[kernel.program];
    const float taps = float(kernel.taps);
    // Up to the tap count, the curve widens and the taps stay one texel apart; beyond it, the
    // curve stays and the step grows. With 8 taps, radius 6 gives spread 6 and step 1, while
    // radius 9, still within 1.25 x 8, gives spread 8 and step 1.125.
    kernel.spread = radius <= taps ? radius : taps;
    kernel.stepScale = radius <= taps ? 1.0f : radius / taps;
    // A step above 1 puts taps between texels, which needs filtering; at exactly 1, nearest
    // sampling is enough.
    kernel.linear = kernel.stepScale > 1.0f;
    return kernel;
}

std::array<float, CEkGaussianBlur::kMaxTaps + 1> CEkGaussianBlur::weightsFor(int32_t taps,
                                                                              float spread)
{
    std::array<float, kMaxTaps + 1> weights{};
    // Only the first taps + 1 entries are meaningful. The limit keeps the kernel inside the fixed
    // array, whose remaining entries stay 0.
    EkGaussianHalfKernel(spread / 2.0f, std::min(taps, kMaxTaps), weights.data());
    return weights;
}

CEkGaussianBlur::CEkGaussianBlur()
    : CEkGpuPatternEffect({&m_programs[0], &m_programs[1], &m_programs[2], &m_programs[3]}),
      m_programs{CEkGpuEffectProgram(sampleProgram(0)), CEkGpuEffectProgram(sampleProgram(1)),
                 CEkGpuEffectProgram(sampleProgram(2)), CEkGpuEffectProgram(sampleProgram(3))}
{
}

bool CEkGaussianBlur::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (gaussianRadius(settings) > kIdentityRadius)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkGaussianBlur::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    bool made = m_nearestSampler && m_linearSampler;
    // Each program gets its own buffer, since the block's size follows its tap count.
    for (int32_t program = 0; program < kProgramCount; ++program) {
        m_uniforms[program] = makeUniformBuffer(uniformBytes(kTaps[program]));
        made = made && m_uniforms[program];
    }
    return made ? EkOk : EkErrGpuResource;
}

void CEkGaussianBlur::releaseOwnObjects()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    for (auto& uniforms : m_uniforms)
        uniforms.Reset();
}

EkResult CEkGaussianBlur::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                       IEkVideoFrame* output, IEkEffectSettings* settings,
                                       IEkEffectContext*, int32_t)
{
    // Only the program of the radius is needed.
    const int32_t variant = EkGpuEffectVariant(output);
    // The build must come before renderPasses, which fetches this program's pipeline. Both derive
    // the kernel from the same radius, so they agree on the program.
    if (!m_programs[kernelFor(gaussianRadius(settings)).program].build(variant))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkGaussianBlur::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!CXraContext::GetCurrentContext() || !commonPrograms())
        return copyInputAfterFailure("Gaussian blur has no render context or common programs!",
                                     input, output);
    SEkCountedHolder<IEkVideoFrame> intermediate;
    const EkResult allocated =
        EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
    // Here the allocator's own error code is returned after the copy, unlike the other failures,
    // which return the copy's result.
    if (EkFailed(allocated)) {
        copyInputAfterFailure("Gaussian blur could not allocate its intermediate frame!", input,
                              output);
        return allocated;
    }
    const SKernel kernel = kernelFor(gaussianRadius(settings));
    // The short-circuit skips the vertical pass when the horizontal one fails, as the intermediate
    // frame would then hold no usable picture.
    if (EkFailed(runPass(kernel, variant, input, intermediate.object, true)) ||
        EkFailed(runPass(kernel, variant, intermediate.object, output, false)))
        return copyInputAfterFailure("Gaussian blur could not draw!", input, output);
    return EkOk;
}

const float* CEkGaussianBlur::cachedWeights(const SKernel& kernel)
{
    // The spread is compared with the one the weights were computed for, which changes only on a
    // recomputation, so small changes cannot add up unnoticed. After weights for 5.0, a spread of
    // 5.08 reuses them and 5.2 computes new ones.
    if (m_weightCount != kernel.taps + 1 ||
        std::fabs(kernel.spread - m_spread) > kWeightReuseTolerance) {
        m_weights = weightsFor(kernel.taps, kernel.spread);
        m_weightCount = kernel.taps + 1;
        m_spread = kernel.spread;
    }
    return m_weights.data();
}

EkResult CEkGaussianBlur::runPass(const SKernel& kernel, int32_t variant, IEkVideoFrame* source,
                                  IEkVideoFrame* target, bool horizontal)
{
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    CXraBuffer* uniforms = m_uniforms[kernel.program].Get();
    // The horizontal pass writes the whole block; the vertical one, committed after it, only
    // its step.
    const int32_t offset = horizontal ? 0 : stepOffset(kernel.taps);
    const float* weights = horizontal ? cachedWeights(kernel) : nullptr;
    // With 8 taps the horizontal pass writes 152 bytes from offset 0 and the vertical one 8 bytes
    // from offset 144, leaving the weights in place. The member sums up what EkWriteUniforms
    // returns over all passes.
    m_mappedUniformBytes += EkWriteUniforms(
        uniforms, offset, uniformBytes(kernel.taps) - offset, [&](CXraUniformBlockWriter& writer) {
            if (weights)
                writer.WriteFloatArray(weights, uint32_t(kernel.taps + 1));
            // The step is in texture coordinates along one axis only. A step of 1.125 on a frame
            // 1920 wide becomes 1.125 / 1920 in x and 0 in y.
            if (horizontal)
                writer.WriteVec2(kernel.stepScale / float(rect.width), 0.0f);
            else
                writer.WriteVec2(0.0f, kernel.stepScale / float(rect.height));
        });
    CXraTexture* texture = source->GetTexture();
    CXraSampler* sampler = kernel.linear ? m_linearSampler.Get() : m_nearestSampler.Get();
    SEkGpuEffectPass pass;
    pass.pipeline = m_programs[kernel.program].pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, sampler)};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
