#include "engine/effects/geometry/EkEmptiness.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

namespace {

constexpr int32_t kUniformBytes = 88;
// The taps span the length: the outermost lie four steps from the centre.
constexpr float kStepsPerLength = 0.125f;

SEkGpuProgramDesc emptinessProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "Emptiness";
    return desc;
}

constexpr float weight(int k)
{
    // 2.875 = 1 + 2 (0.5 + 0.25 + 0.125 + 0.0625), the nine taps' sum.
    return float(1.0 / double(1 << k) / 2.875);
}

} // namespace

const std::array<float, 5> CEkEmptiness::kWeights = {weight(0), weight(1), weight(2), weight(3),
                                                     weight(4)};

void CEkEmptinessDesc::defineParameters()
{
    defineFloatParam(ParamLength, 40.0, 0.0, 1000.0);
}

CEkEmptiness::CEkEmptiness() : CEkGpuPatternEffect({&m_program}), m_program(emptinessProgram()) {}

bool CEkEmptiness::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                              IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (std::fabs(settings->GetFloatVal(CEkEmptinessDesc::ParamLength)) > 0.001)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkEmptiness::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kUniformBytes);
    return m_sampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkEmptiness::releaseOwnObjects()
{
    m_sampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkEmptiness::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition inputRect, outputRect;
    input->GetImagePosition(&inputRect);
    output->GetImagePosition(&outputRect);
    SEkRational pixelAspectRatio, proxyScale;
    input->GetPixelAspectRatio(&pixelAspectRatio);
    input->GetProxyScale(&proxyScale);

    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = resourceManager()->GetGpuVideoFrameAllocator(&allocator.object);
    if (EkFailed(result) || !allocator.object)
        return copyInputAfterFailure("Emptiness has no GPU frame allocator!", input, output);
    SEkCountedHolder<IEkVideoFrame> across;
    result = allocator.object->AllocateVideoFrame(output->GetPixelFormat(), inputRect,
                                                  pixelAspectRatio, proxyScale, 0, &across.object);
    if (EkFailed(result) || !across.object)
        return copyInputAfterFailure("Emptiness could not allocate its intermediate frame!",
                                     input, output);

    const float length = float(settings->GetFloatVal(CEkEmptinessDesc::ParamLength));
    result = renderPass(input, across.object,
                        length / float(inputRect.width) * kStepsPerLength, 0.0f, variant);
    if (EkSucceeded(result))
        result = renderPass(across.object, output, 0.0f,
                            length / float(outputRect.height) * kStepsPerLength, variant);
    if (EkFailed(result))
        return copyInputAfterFailure("Emptiness could not draw!", input, output);
    return EkOk;
}

EkResult CEkEmptiness::renderPass(IEkVideoFrame* source, IEkVideoFrame* target, float stepX,
                                  float stepY, int32_t variant)
{
    CXraTexture* texture = source->GetTexture();
    EkWriteUniforms(m_uniforms.Get(), 0, kUniformBytes, [&](CXraUniformBlockWriter& writer) {
        writer.WriteFloatArray(kWeights.data(), uint32_t(kWeights.size()));
        writer.WriteVec2(stepX, stepY);
    });
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
