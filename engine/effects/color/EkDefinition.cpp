/*
 * Draws a chain of small intermediate maps from the picture and uses them to adjust its contrast
 * in a last pass at output size. The steps run in a fixed order, each reading what earlier ones
 * drew: grey, mean, deviation, contrast, and then the final pass, which combines the mean and
 * contrast maps with the input. A step that reports failure skips the rest, and renderPasses then
 * copies the input to the output. One uniform buffer serves two passes in turn, so each value is
 * written before the pass that reads it.
 */
#include "engine/effects/color/EkDefinition.h"

#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkHalvingChain.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>

void CEkDefinitionDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamHighlightBoost, 0.5, 0.0, 1.0);
}

namespace {

// float highlightBoost, or float intensity.
constexpr int32_t kDefinitionUniformBytes = 4;
// The doubling in gridSizes starts here, so the sizes it reaches are 16, 32, 64 and so on, and
// they divide evenly by this side.
constexpr int32_t kSmallGridSide = 16;
// The bilateral filter's fixed smoothing of the maps.
constexpr double kDefinitionSmoothIntensity = 1.0;
constexpr double kDefinitionSmoothNormFactor = 4.5;
constexpr int32_t kSmoothSampleCount = 5;

} // namespace

// The two maps that outlast drawMaps. renderPasses keeps them in these holders while drawAdjusted
// reads them; the grey and deviation frames are local to drawMaps.
struct CEkDefinition::SMaps {
    SEkCountedHolder<IEkVideoFrame> mean;
    SEkCountedHolder<IEkVideoFrame> contrast;
};

CEkDefinition::SGridSizes CEkDefinition::gridSizes(int32_t width, int32_t height)
{
    // Finds the smallest power of two, from 16 up, that is not below the longer side: 1920 x 1080
    // gives 2048.
    int32_t longest = kSmallGridSide;
    while (longest < std::max(width, height))
        longest *= 2;
    // Half of that size over 16 is the factor: 2048 gives 1024 / 16 = 64. The max keeps it at 1 or
    // more; an output of at most 16 would otherwise yield 8 / 16 = 0 and a division by zero below.
    const int32_t factor = std::max(longest / 2, kSmallGridSide) / kSmallGridSide;
    SGridSizes sizes{};
    // The lower bound of 1 keeps a thin output from getting an empty grid: 1000 x 10 has factor
    // 32, and 10 / 32 truncates to 0.
    sizes.smallWidth = width > height ? kSmallGridSide : std::max(width / factor, 1);
    sizes.smallHeight = width > height ? std::max(height / factor, 1) : kSmallGridSide;
    // Medium sides are exact power-of-two multiples of the small ones, so repeated halving lands
    // on the small grid: 1000 x 100 gives 16 x 3 and 512 x 96.
    sizes.mediumWidth = sizes.smallWidth * factor;
    sizes.mediumHeight = sizes.smallHeight * factor;
    return sizes;
}

CEkDefinition::CEkDefinition()
    : CEkGpuPatternEffect({&m_greyProgram, &m_sqrtProgram, &m_varianceProgram,
                           &m_contrastMatProgram, &m_contrastAdjustProgram}),
      m_greyProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "Grey")),
      m_sqrtProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "Sqrt")),
      m_varianceProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "Variance")),
      m_contrastMatProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "DefinitionContrastMat")),
      // The input and the maps may lie different ways up: two coordinates.
      m_contrastAdjustProgram(EkGpuProgram("SetAlphaCommon", "DefinitionContrastAdjust", 3))
{
}

bool CEkDefinition::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Intensity alone decides; the highlight boost has no say in whether the effect is skipped.
    return identityWhenZero(settings, {CEkDefinitionDesc::ParamIntensity}, inputIndex);
}

EkResult CEkDefinition::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // The contrast pass binds three textures, each with its own nearest sampler, and drawAdjusted
    // binds two maps with the two linear ones.
    const bool made = EkMakeSlotSamplers(m_nearestSamplers, 3, XraFilterNearest) &&
                      EkMakeSlotSamplers(m_linearSamplers, 2, XraFilterLinear);
    m_uniforms = makeUniformBuffer(kDefinitionUniformBytes);
    return made && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkDefinition::releaseOwnObjects()
{
    for (auto& sampler : m_nearestSamplers)
        sampler.Reset();
    for (auto& sampler : m_linearSamplers)
        sampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkDefinition::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    // Checked before anything is drawn, because the halving chain, the quads and the final pass
    // all use the common programs.
    if (!commonPrograms())
        return copyInputAfterFailure("Definition has no common programs!", input, output);
    SMaps maps;
    EkResult result = drawMaps(input, output, settings, variant, &maps);
    if (EkSucceeded(result))
        result = drawAdjusted(input, maps.mean.object, maps.contrast.object, output,
                              floatValue(settings, CEkDefinitionDesc::ParamIntensity), variant);
    if (EkFailed(result)) {
        // The picture as it came is better than a half-drawn one.
        copyInputAfterFailure("Definition could not draw its maps!", input, output);
        // The original error is returned even after the copy, whose own result is dropped.
        return result;
    }
    return EkOk;
}

EkResult CEkDefinition::drawMaps(IEkVideoFrame* input, IEkVideoFrame* output,
                                 IEkEffectSettings* settings, int32_t variant, SMaps* maps)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const SGridSizes grid = gridSizes(rect.width, rect.height);
    const SEkHalvingChain chain{resourceManager(), commonPrograms(), m_nearestSamplers[0].Get(),
                                m_linearSamplers[0].Get()};
    SEkCountedHolder<IEkVideoFrame> grey, deviation;
    EkResult result = workFrame(output, grid.mediumWidth, grid.mediumHeight, &grey.object);
    // When the input already has the medium size, texels map one to one and nearest sampling is
    // enough; otherwise linear sampling blends neighbours while resizing.
    if (EkSucceeded(result))
        result =
            drawMapPass(m_greyProgram, variant, false,
                        {{input, EkSameFrameSize(input, grey.object) ? m_nearestSamplers[0].Get()
                                                                     : m_linearSamplers[0].Get()}},
                        grey.object);
    // The three small maps share one size and format, so the contrast pass can read mean and
    // deviation texel for texel. After a failed allocation the remaining ones are not tried.
    for (IEkVideoFrame** map : {&maps->mean.object, &deviation.object, &maps->contrast.object})
        if (EkSucceeded(result))
            result = workFrame(output, grid.smallWidth, grid.smallHeight, map);
    if (EkSucceeded(result))
        result = drawMean(chain, grey.object, maps->mean.object);
    if (EkSucceeded(result))
        result = drawDeviation(chain, grey.object, maps->mean.object, deviation.object, variant);
    if (EkSucceeded(result))
        result =
            drawContrast(chain, maps->mean.object, deviation.object, maps->contrast.object,
                         floatValue(settings, CEkDefinitionDesc::ParamHighlightBoost), variant);
    return result;
}

EkResult CEkDefinition::drawMean(const SEkHalvingChain& chain, IEkVideoFrame* grey,
                                 IEkVideoFrame* mean)
{
    SEkCountedHolder<IEkVideoFrame> reduced;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), mean, &reduced.object);
    // The halved grey goes to a frame of its own, because smooth reads one frame while it writes
    // another.
    if (EkSucceeded(result))
        result = EkRunHalvingChain(chain, grey, reduced.object);
    return EkSucceeded(result) ? smooth(chain, reduced.object, mean) : result;
}

EkResult CEkDefinition::drawDeviation(const SEkHalvingChain& chain, IEkVideoFrame* grey,
                                      IEkVideoFrame* mean, IEkVideoFrame* deviation,
                                      int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> variance, reduced;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), grey, &variance.object);
    // Grey is read at its own resolution while the small mean is stretched over it linearly, so a
    // medium texel meets the mean interpolated at its place instead of a blocky one.
    if (EkSucceeded(result))
        result =
            drawMapPass(m_varianceProgram, variant, false,
                        {{grey, m_nearestSamplers[0].Get()}, {mean, m_linearSamplers[0].Get()}},
                        variance.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrameLike(resourceManager(), deviation, &reduced.object);
    if (EkSucceeded(result))
        result = EkRunHalvingChain(chain, variance.object, reduced.object);
    // The root is taken after the reduction, not before: squared differences of 0 and 0.04 average
    // to 0.02 and give about 0.14, whereas averaging their roots would give 0.1.
    if (EkSucceeded(result))
        result = drawMapPass(m_sqrtProgram, variant, false,
                             {{reduced.object, m_nearestSamplers[0].Get()}}, deviation);
    return result;
}

EkResult CEkDefinition::drawContrast(const SEkHalvingChain& chain, IEkVideoFrame* mean,
                                     IEkVideoFrame* deviation, IEkVideoFrame* contrast,
                                     float highlightBoost, int32_t variant)
{
    SEkCountedHolder<IEkVideoFrame> meanDeviation, factors;
    // Halving the deviation map down to a single texel gives one value for the whole picture,
    // which the contrast pass receives beside the local values. The contrast frame stands in for
    // the output here, as only its format matters to workFrame's choice.
    EkResult result = workFrame(contrast, 1, 1, &meanDeviation.object);
    if (EkSucceeded(result))
        result = EkRunHalvingChain(chain, deviation, meanDeviation.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrameLike(resourceManager(), contrast, &factors.object);
    if (EkFailed(result))
        return result;
    // The boost has to be in the buffer before the pass below; drawAdjusted later overwrites the
    // same four bytes with the intensity.
    EkWriteUniforms(m_uniforms.Get(), 0, kDefinitionUniformBytes,
                    [&](CXraUniformBlockWriter& writer) { writer.WriteFloat(highlightBoost); });
    result = drawMapPass(m_contrastMatProgram, variant, true,
                         {{mean, m_nearestSamplers[0].Get()},
                          {deviation, m_nearestSamplers[1].Get()},
                          {meanDeviation.object, m_nearestSamplers[2].Get()}},
                         factors.object);
    return EkSucceeded(result) ? smooth(chain, factors.object, contrast) : result;
}

EkResult CEkDefinition::drawAdjusted(IEkVideoFrame* input, IEkVideoFrame* mean,
                                     IEkVideoFrame* contrast, IEkVideoFrame* output,
                                     float intensity, int32_t variant)
{
    EkWriteUniforms(m_uniforms.Get(), 0, kDefinitionUniformBytes,
                    [&](CXraUniformBlockWriter& writer) { writer.WriteFloat(intensity); });
    CXraTexture* texture = input->GetTexture();
    CXraBuffer* vertices =
        commonPrograms()->setAlpha(EkCommonProgramVariant(variant)).vertices.Get();
    // These vertices belong to the shared set-alpha program, so they are rewritten for each draw.
    // Two coordinates serve three textures, which requires the contrast map to lie the same way up
    // as the mean.
    EkWriteTwoCoordinateQuad(vertices, EkIsBottomUp(texture), EkIsBottomUp(mean->GetTexture()));
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_contrastAdjustProgram.pipeline(variant);
    // The picture is sampled nearest to keep its detail, the maps linearly so that their few
    // texels spread smoothly over the output instead of showing as blocks.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_nearestSamplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, mean->GetTexture(),
                                               m_linearSamplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(3, XraStageFragmentBit, contrast->GetTexture(),
                                               m_linearSamplers[1].Get())};
    pass.vertices = vertices;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkDefinition::smooth(const SEkHalvingChain& chain, IEkVideoFrame* source,
                               IEkVideoFrame* destination)
{
    SEkCountedHolder<IEkVideoEffect> filter;
    GetDependentEffect(CEkByteArray("bilateral filter"), &filter.object);
    SEkCountedHolder<IEkEffectSettings> values;
    // Without a filter or its settings the result is that of the plain copy. Once Render has been
    // called, EkOk is returned whatever it reported, so a failed smoothing does not stop the
    // effect.
    if (!filter.object || EkFailed(filter.object->CreateSettings(&values.object)) || !values.object)
        return EkResampleCopy(chain, source, destination);
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity, kDefinitionSmoothIntensity);
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor,
                               kDefinitionSmoothNormFactor);
    values.object->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, kSmoothSampleCount);
    // The filter's own fallback copies the map, so the map is drawn either way.
    filter.object->Render(&source, 1, destination, values.object, nullptr, 0);
    return EkOk;
}

EkResult CEkDefinition::workFrame(IEkVideoFrame* output, int32_t width, int32_t height,
                                  IEkVideoFrame** frame)
{
    // A half-float output gets half-float maps, so values above 1 survive between passes; any
    // other output format gets 8-bit ones. Maps made here carry one of these two formats, so
    // passing a map as the output selects the same format again.
    const int32_t format = output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    SEkImagePosition rect;
    rect.width = width;
    rect.height = height;
    return EkAllocateWorkFrame(resourceManager(), output, format, rect, frame);
}

EkResult
CEkDefinition::drawMapPass(CEkGpuEffectProgram& program, int32_t variant, bool withBlock,
                           std::initializer_list<std::pair<IEkVideoFrame*, CXraSampler*>> textures,
                           IEkVideoFrame* target)
{
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    int32_t binding = 0;
    if (withBlock)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeUniformBuffer(
            binding++, XraStageFragmentBit, m_uniforms.Get()));
    for (const auto& [frame, sampler] : textures)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            binding++, XraStageFragmentBit, frame->GetTexture(), sampler));
    // The first texture alone sets the quad's orientation, so the list must not be empty and its
    // other textures have to lie the same way up.
    pass.vertices =
        EkStandardQuad(commonPrograms(), variant, textures.begin()->first->GetTexture());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
