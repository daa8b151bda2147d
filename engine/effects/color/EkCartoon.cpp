#include "engine/effects/color/EkCartoon.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

void CEkCartoonDesc::defineParameters()
{
    defineBooleanParam(ParamGrayscale, false);
    defineBooleanParam(ParamStrokeOnly, false);
    defineStringParam(ParamLutFile, EkFxStringFile,
                      CEkString(":/videoeffect/assets/cartoon.xslut"));
}

namespace {

constexpr int32_t kSmoothingUniformBytes = 56;
constexpr int32_t kGradingUniformBytes = 132;
// The grading filter's colour-distance factor and the luma bands.
constexpr float kGradingNormFactor = 2.0f;
constexpr float kLumaThresholdLow = 0.23f;
constexpr float kGradingStep = 0.154f;

} // namespace

CEkCartoon::CEkCartoon()
    : CEkGpuPatternEffect({&m_smoothing, &m_gradingFirstPass, &m_gradingSecondPass}),
      m_smoothing(EkGpuProgram("CartoonBilateralFilter", "CartoonBilateralFilter")),
      m_gradingFirstPass(EkGpuProgram(kFullFrameCommonVertex, "CartoonGradingFirstPass")),
      m_gradingSecondPass(EkGpuProgram(kFullFrameCommonVertex, "CartoonGradingSecondPass"))
{
}

EkResult CEkCartoon::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_smoothingUniforms = makeUniformBuffer(kSmoothingUniformBytes);
    m_gradingUniforms = makeUniformBuffer(kGradingUniformBytes);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_smoothingWeights = CEkBilateralFilter::gaussianWeights(3, 0.75f);
    m_gradingWeights = CEkBilateralFilter::gaussianWeights(7, 2.25f);
    const bool made = m_smoothingUniforms && m_gradingUniforms && m_nearestSampler &&
                      m_linearSampler && m_lines.init();
    return made ? EkOk : EkErrGpuResource;
}

void CEkCartoon::buildPipelines()
{
    CEkGpuPatternEffect::buildPipelines();
    m_lines.build(0, false);
}

void CEkCartoon::releaseOwnObjects()
{
    m_smoothingUniforms.Reset();
    m_gradingUniforms.Reset();
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_lines.release();
}

EkResult CEkCartoon::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* context,
                                  int32_t renderMode)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (!m_lines.build(variant, settings->GetBooleanVal(CEkCartoonDesc::ParamStrokeOnly)))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return CEkGpuPatternEffect::renderEffect(inputs, count, output, settings, context, renderMode);
}

EkResult CEkCartoon::allocateHalf(IEkVideoFrame* output, IEkVideoFrame** frame)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const SEkImagePosition half{halfSize(rect.width), halfSize(rect.height), 0, 0};
    // The output's format, which every program of the frame's variant targets.
    return EkAllocateWorkFrame(resourceManager(), output, output->GetPixelFormat(), half, frame);
}

EkResult CEkCartoon::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const bool strokeOnly = settings->GetBooleanVal(CEkCartoonDesc::ParamStrokeOnly);
    SEkCountedHolder<IEkVideoFrame> smoothed, graded, scratch;
    EkResult result = allocateHalf(output, &smoothed.object);
    if (EkSucceeded(result))
        result = allocateHalf(output, &scratch.object);
    if (EkSucceeded(result) && !strokeOnly)
        result = allocateHalf(output, &graded.object);
    if (EkFailed(result))
        return copyInputAfterFailure("Cartoon could not allocate its frames!", input, output);
    if (EkFailed(smooth(input, smoothed.object, scratch.object, variant)))
        return copyInputAfterFailure("Cartoon could not smooth the picture!", input, output);
    if (!strokeOnly && EkFailed(grade(smoothed.object, graded.object, settings, variant)))
        return copyInputAfterFailure("Cartoon could not grade the picture!", input, output);
    scratch.object->Release();
    scratch.object = nullptr;

    SEkCountedHolder<IEkVideoEffect> tangentField;
    GetDependentEffect(CEkByteArray("tangent field"), &tangentField.object);
    CEkCartoonLines::SFrame frame;
    frame.smoothed = smoothed.object;
    frame.graded = graded.object;
    frame.input = input;
    frame.output = output;
    frame.variant = variant;
    frame.grayscale = settings->GetBooleanVal(CEkCartoonDesc::ParamGrayscale);
    frame.lineColourGain =
        output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F ? settings->GetSdrToHdrGain() : 1.0f;
    if (!tangentField.object)
        return copyInputAfterFailure("Cartoon has no tangent field effect!", input, output);
    if (EkFailed(m_lines.render(frame, resourceManager(), commonPrograms(), tangentField.object)))
        return copyInputAfterFailure("Cartoon could not draw its lines!", input, output);
    return EkOk;
}

template <typename Write>
EkResult CEkCartoon::acrossAndDown(CEkGpuEffectProgram& first, CEkGpuEffectProgram& second,
                                   CXraBuffer* uniforms, int32_t bytes, int32_t stages,
                                   IEkVideoFrame* source, CXraSampler* sampler,
                                   IEkVideoFrame* across, IEkVideoFrame* target, int32_t variant,
                                   Write&& write)
{
    for (int32_t pass = 0; pass < 2; ++pass) {
        EkWriteUniforms(uniforms, 0, bytes,
                        [&](CXraUniformBlockWriter& writer) { write(writer, pass); });
        const EkResult result = EkRunGpuEffectPass(EkFullFramePass(
            commonPrograms(), variant, (pass ? second : first).pipeline(variant), uniforms, stages,
            pass ? across : source, sampler, pass ? target : across));
        if (EkFailed(result))
            return result;
    }
    return EkOk;
}

EkResult CEkCartoon::smooth(IEkVideoFrame* input, IEkVideoFrame* smoothed, IEkVideoFrame* across,
                            int32_t variant)
{
    SEkImagePosition half;
    smoothed->GetImagePosition(&half);
    // The full-size input is read between its texels.
    CXraSampler* sampler =
        EkSameFrameSize(input, smoothed) ? m_nearestSampler.Get() : m_linearSampler.Get();
    return acrossAndDown(m_smoothing, m_smoothing, m_smoothingUniforms.Get(),
                         kSmoothingUniformBytes, XraStageVertexBit | XraStageFragmentBit, input,
                         sampler, across, smoothed, variant,
                         [&](CXraUniformBlockWriter& writer, int32_t pass) {
                             writer.WriteFloatArray(m_smoothingWeights.data(), 3);
                             writer.WriteVec2(pass ? 0.0f : 2.0f / float(half.width),
                                              pass ? 2.0f / float(half.height) : 0.0f);
                         });
}

EkResult CEkCartoon::grade(IEkVideoFrame* smoothed, IEkVideoFrame* graded,
                           IEkEffectSettings* settings, int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> lut, across;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), graded, &lut.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrameLike(resourceManager(), graded, &across.object);
    if (EkFailed(result))
        return result;
    SEkCountedHolder<IEkVideoEffect> lutEffect;
    GetDependentEffect(CEkByteArray("lut"), &lutEffect.object);
    SEkCountedHolder<IEkEffectSettings> lutValues;
    if (!lutEffect.object || EkFailed(lutEffect.object->CreateSettings(&lutValues.object)) ||
        !lutValues.object)
        return EkErrNullPointer;
    lutValues.object->SetStringVal(CEkLutDesc::ParamDataFilePath,
                                   settings->GetStringVal(CEkCartoonDesc::ParamLutFile));
    // A LUT it cannot use makes it copy the smoothed picture: the bands are
    // then drawn from ungraded colours.
    lutEffect.object->Render(&smoothed, 1, lut.object, lutValues.object, nullptr, 0);
    SEkImagePosition half;
    graded->GetImagePosition(&half);
    const float grayscale = settings->GetBooleanVal(CEkCartoonDesc::ParamGrayscale) ? 1.0f : 0.0f;
    return acrossAndDown(m_gradingFirstPass, m_gradingSecondPass, m_gradingUniforms.Get(),
                         kGradingUniformBytes, XraStageVertexBit | XraStageFragmentBit, lut.object,
                         m_nearestSampler.Get(), across.object, graded, variant,
                         [&](CXraUniformBlockWriter& writer, int32_t pass) {
                             writer.WriteFloatArray(m_gradingWeights.data(), 7);
                             writer.WriteFloat(2.0f / float(pass ? half.height : half.width));
                             writer.WriteFloat(kGradingNormFactor);
                             writer.WriteFloat(kLumaThresholdLow);
                             writer.WriteFloat(kGradingStep);
                             writer.WriteFloat(grayscale);
                         });
}
