#include "engine/effects/color/EkBilateralFilter.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

void CEkBilateralFilterDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
    defineFloatParam(ParamNormFactor, 4.5, 0.0, 10.0);
    defineIntParam(ParamSampleCount, kDefaultSampleCount, 3, 10);
}

namespace {

constexpr int32_t kMixUniformBytes = 4;

// The filter block for N taps: the weights in 16-byte slots, then the step
// and the norm factor.
int32_t tailOffset(int32_t taps)
{
    return 16 * taps;
}
int32_t filterUniformBytes(int32_t taps)
{
    return tailOffset(taps) + 12;
}

SEkGpuProgramDesc bilateralTapProgram(int32_t taps)
{
    // The stage names live as long as the program descriptions.
    static const char* const names[] = {"BilateralFilterSample3", "BilateralFilterSample5",
                                        "BilateralFilterSample7", "BilateralFilterSample9",
                                        "BilateralFilterSample11"};
    SEkGpuProgramDesc desc;
    desc.vertex = desc.fragment = names[(taps - 3) / 2];
    return desc;
}

int32_t clampedSampleCount(IEkEffectSettings* settings)
{
    return std::clamp(settings->GetIntVal(CEkBilateralFilterDesc::ParamSampleCount),
                      CEkBilateralFilter::kMinSampleCount, CEkBilateralFilter::kMaxSampleCount);
}

} // namespace

int32_t CEkBilateralFilter::tapCount(int32_t sampleCount)
{
    const int32_t count = std::clamp(sampleCount, kMinSampleCount, kMaxSampleCount);
    return count % 2 ? count : count + 1;
}

std::vector<float> CEkBilateralFilter::gaussianWeights(int32_t taps, float deviation)
{
    const int32_t middle = (taps - 1) / 2;
    const float s = std::fabs(deviation) <= 1e-5f ? 0.75f * float(middle) : deviation;
    std::vector<float> weights(size_t(taps), 1.0f);
    float total = 0.0f;
    for (int32_t i = middle; i < taps; ++i) {
        const float d = float(i - middle);
        weights[size_t(i)] = weights[size_t(2 * middle - i)] = std::exp(-d * d / (2.0f * s * s));
    }
    for (float weight : weights)
        total += weight;
    for (float& weight : weights)
        weight /= total;
    return weights;
}

CEkBilateralFilter::STapProgram::STapProgram(int32_t taps) : program(bilateralTapProgram(taps)) {}

CEkBilateralFilter::CEkBilateralFilter()
    : CEkGpuPatternEffect({&m_mixProgram}),
      m_mixProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "Mix"))
{
}

bool CEkBilateralFilter::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkBilateralFilterDesc::ParamIntensity}, inputIndex);
}

EkResult CEkBilateralFilter::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_nearestSamplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    return m_nearestSamplers[0] && m_nearestSamplers[1] && m_linearSampler ? EkOk
                                                                           : EkErrGpuResource;
}

void CEkBilateralFilter::buildPipelines()
{
    tapProgram(tapCount(CEkBilateralFilterDesc::kDefaultSampleCount), 0);
    CEkGpuPatternEffect::buildPipelines();
}

void CEkBilateralFilter::releaseOwnObjects()
{
    for (auto& sampler : m_nearestSamplers)
        sampler.Reset();
    m_linearSampler.Reset();
    for (auto& [taps, tap] : m_tapPrograms)
        tap.program.release();
    m_tapPrograms.clear();
    m_mixUniforms.Reset();
    m_weightsSampleCount = -1;
}

CEkBilateralFilter::STapProgram* CEkBilateralFilter::tapProgram(int32_t taps, int32_t variant)
{
    STapProgram& tap = m_tapPrograms.try_emplace(taps, taps).first->second;
    if (!tap.uniforms)
        tap.uniforms = makeUniformBuffer(filterUniformBytes(taps));
    return tap.uniforms && tap.program.build(variant) ? &tap : nullptr;
}

EkResult CEkBilateralFilter::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (!tapProgram(tapCount(clampedSampleCount(settings)), variant) ||
        !m_mixProgram.build(variant))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    if (!m_mixUniforms)
        m_mixUniforms = makeUniformBuffer(kMixUniformBytes);
    if (!m_mixUniforms)
        return copyInputAfterFailure("Bilateral filter has no mix buffer!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkBilateralFilter::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> horizontal;
    SEkCountedHolder<IEkVideoFrame> vertical;
    EkResult allocated = EkAllocateWorkFrameLike(resourceManager(), output, &horizontal.object);
    if (EkSucceeded(allocated))
        allocated = EkAllocateWorkFrameLike(resourceManager(), output, &vertical.object);
    if (EkFailed(allocated))
        return allocated;
    if (!commonPrograms())
        return copyInputAfterFailure("Bilateral filter has no common programs!", input, output);
    const int32_t sampleCount = clampedSampleCount(settings);
    STapProgram& tap = *tapProgram(tapCount(sampleCount), variant);
    const float normFactor = floatValue(settings, CEkBilateralFilterDesc::ParamNormFactor);
    if (EkFailed(
            filterPass(tap, sampleCount, normFactor, variant, input, horizontal.object, true)) ||
        EkFailed(filterPass(tap, sampleCount, normFactor, variant, horizontal.object,
                            vertical.object, false)) ||
        EkFailed(mixPass(input, vertical.object, output,
                         floatValue(settings, CEkBilateralFilterDesc::ParamIntensity), variant)))
        return copyInputAfterFailure("Bilateral filter could not draw!", input, output);
    return EkOk;
}

EkResult CEkBilateralFilter::filterPass(STapProgram& tap, int32_t sampleCount, float normFactor,
                                        int32_t variant, IEkVideoFrame* source,
                                        IEkVideoFrame* target, bool horizontal)
{
    const int32_t taps = tapCount(sampleCount);
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    // The weights go in only when another sample count's are there.
    const bool newWeights = sampleCount != m_weightsSampleCount;
    const int32_t offset = newWeights ? 0 : tailOffset(taps);
    m_mappedUniformBytes +=
        EkWriteUniforms(tap.uniforms.Get(), offset, filterUniformBytes(taps) - offset,
                        [&](CXraUniformBlockWriter& writer) {
                            if (newWeights) {
                                const std::vector<float> weights = gaussianWeights(taps);
                                writer.WriteFloatArray(weights.data(), uint32_t(taps));
                            }
                            writer.WriteVec2(horizontal ? 2.0f / float(rect.width) : 0.0f,
                                             horizontal ? 0.0f : 2.0f / float(rect.height));
                            writer.WriteFloat(normFactor);
                        });
    m_weightsSampleCount = sampleCount;
    SEkImagePosition sourceRect;
    source->GetImagePosition(&sourceRect);
    // An input of another size is sampled between its texels.
    const bool sameSize = sourceRect.width == rect.width && sourceRect.height == rect.height;
    CXraSampler* sampler = sameSize ? m_nearestSamplers[0].Get() : m_linearSampler.Get();
    SEkGpuEffectPass pass;
    pass.pipeline = tap.program.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, tap.uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit,
                                                            source->GetTexture(), sampler)};
    // Row for row whatever the source's orientation: the intermediates keep
    // the input's storage order, which the mix pass relies on.
    pass.vertices = commonPrograms()
                        ->copyTexture2D(EkCommonProgramVariant(variant))
                        .quads[CEkCommonGpuPrograms::QuadFlippedVertically]
                        .Get();
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkBilateralFilter::mixPass(IEkVideoFrame* input, IEkVideoFrame* filtered,
                                     IEkVideoFrame* output, float intensity, int32_t variant)
{
    EkWriteUniforms(m_mixUniforms.Get(), 0, kMixUniformBytes,
                    [&](CXraUniformBlockWriter& writer) { writer.WriteFloat(intensity); });
    // Both pictures are sampled at one coordinate, as the filtered one has
    // the input's storage order.
    SEkGpuEffectPass pass = EkFullFramePass(
        commonPrograms(), variant, m_mixProgram.pipeline(variant), m_mixUniforms.Get(),
        XraStageFragmentBit, input, m_nearestSamplers[0].Get(), output);
    pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
        2, XraStageFragmentBit, filtered->GetTexture(), m_nearestSamplers[1].Get()));
    return EkRunGpuEffectPass(pass);
}
