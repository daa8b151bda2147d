/*
 * Draws film grain into a work frame of its own, optionally smooths it, then blends it with the
 * input into the output. renderPasses runs these steps in order through drawGrain, smoothGrain and
 * drawBlend, and one EkResult carried along makes a failure skip the steps after it. The samplers,
 * uniform buffers and texture cache they use come from InitRenderer, so that has to succeed first.
 * A grain texture is loaded before anything is drawn, because its presence decides which blend
 * program and uniform layout apply.
 */
#include "engine/effects/color/EkNoise.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"

#include <algorithm>
#include <cmath>

// With these defaults the shortest path runs: an empty texture path picks the plain blend, radius
// 0 skips smoothing, and noise size 1 gives a grain image as large as the frame.
void CEkNoiseDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamDensity, 0.5, 0.0, 1.0);
    defineBooleanParam(ParamGrayscale, false);
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexIntensity, 1.0, 0.0, 1.0);
    defineFloatParam(ParamTexScale, 1.0, 0.0, 1000.0);
    defineFloatParam(ParamRGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamGGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBlurRadius, 0.0, 0.0, 10.0);
    defineFloatParam(ParamNoiseSize, 1.0, 1.0, 10.0);
}

namespace {

// vec3 noiseGain, float intensity, float density, float currentTime.
constexpr int32_t kGrainUniformBytes = 24;
// mat3 texCoordMatrix, float grayscale.
constexpr int32_t kNoiseBlendUniformBytes = 52;
// ... then float texIntensity, float texScaleInv.
constexpr int32_t kTexturedBlendUniformBytes = 60;
constexpr uint64_t kNoiseTextureCapacity = 32;
// The GPU on which the grain is left out: Mali (family 2), Utgard MP
// series (3), model 450.
constexpr int32_t kMaliFamily = 2;
constexpr int32_t kMaliMpSeries = 3;
constexpr int32_t kMali450 = 450;
// The bilateral filter's fixed settings for the grain.
constexpr double kNoiseSmoothIntensity = 0.5;
constexpr double kNoiseSmoothNormFactor = 1.5;

// All three ids must match; without a current context the answer is false.
bool onMali450()
{
    const CXraContext* context = CXraContext::GetCurrentContext();
    return context && context->GetGpuFamilyId() == kMaliFamily &&
           context->GetGpuSeriesId() == kMaliMpSeries && context->GetGpuModel() == kMali450;
}

} // namespace

// A side of 1920 with noise size 7 gives 274, while a side of 3 with size 10 would truncate to 0
// and is raised to 1, so the work frame is never empty.
int32_t CEkNoise::grainSide(int32_t frameSide, float noiseSize)
{
    // Sizes under 1 (outside the parameter's range) would make the grain
    // image larger than the frame.
    return std::max(int32_t(float(frameSide) / std::max(noiseSize, 1.0f)), 1);
}

float CEkNoise::seedTime(int64_t effectTimeUs)
{
    // The division is done on integers, so times within one millisecond share a seed: 2500999
    // microseconds gives 2500 + 1000 = 3500.
    return float(effectTimeUs / 1000) + 1000.0f;
}

// The base receives the addresses of the three programs before those members are constructed, so
// it may keep the pointers but not use them while it is being constructed.
CEkNoise::CEkNoise()
    : CEkGpuPatternEffect({&m_grainProgram, &m_blendProgram, &m_texturedBlendProgram}),
      m_grainProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "Noise")),
      m_blendProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "NoiseBlend")),
      m_texturedBlendProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "NoiseBlendWithTex")),
      m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f))
{
}

CEkNoise::~CEkNoise()
{
    releaseCache();
}

bool CEkNoise::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                          int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    // Either value near 0 is enough to hand input 0 on without rendering. The small tolerance
    // treats float residue as 0.
    return onMali450() || std::fabs(floatValue(settings, CEkNoiseDesc::ParamIntensity)) <= 1e-5f ||
           std::fabs(floatValue(settings, CEkNoiseDesc::ParamDensity)) <= 1e-5f;
}

EkResult CEkNoise::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    bool made = true;
    // The loop goes on after a failure and made remembers it, so the single test at the end covers
    // every slot.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        m_nearestSamplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
        made = made && m_nearestSamplers[slot];
    }
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    // Repeating textures of any size need full non-power-of-two support.
    m_tilingSampler =
        EkEffectSampler(0, XraFilterLinear,
                        CXraContext::GetCurrentContext()->IsFeatureSupported(XraFeatureNpotMipmaps)
                            ? XraAddressRepeat
                            : XraAddressClampToEdge);
    m_grainUniforms = makeUniformBuffer(kGrainUniformBytes);
    m_blendUniforms = makeUniformBuffer(kNoiseBlendUniformBytes);
    m_texturedBlendUniforms = makeUniformBuffer(kTexturedBlendUniformBytes);
    // A repeated initialisation must release the old cache's textures explicitly before the
    // pointer is replaced below.
    releaseCache();
    m_textures =
        std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kNoiseTextureCapacity);
    return made && m_linearSampler && m_tilingSampler && m_grainUniforms && m_blendUniforms &&
                   m_texturedBlendUniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkNoise::releaseOwnObjects()
{
    for (auto& sampler : m_nearestSamplers)
        sampler.Reset();
    m_linearSampler.Reset();
    m_tilingSampler.Reset();
    m_grainUniforms.Reset();
    m_blendUniforms.Reset();
    m_texturedBlendUniforms.Reset();
    // The cache goes with the other renderer objects; InitRenderer builds a new one.
    releaseCache();
}

void CEkNoise::releaseCachedResources()
{
    // This empties the cache but keeps the object, so a later render can load its texture again.
    // releaseCache also drops the object.
    if (m_textures)
        m_textures->clear();
}

void CEkNoise::releaseCache()
{
    // Calling this twice is harmless: after the reset the pointer is null and the release is
    // skipped. The destructor relies on that when releaseOwnObjects has already run.
    if (m_textures)
        m_textures->release();
    m_textures.reset();
}

EkResult CEkNoise::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const CEkString path = settings->GetStringVal(CEkNoiseDesc::ParamTexFilePath);
    CXraTexture* loaded = nullptr;
    // Only the current path's texture stays cached.
    if (!path.isEmpty() && m_textures)
        m_textures->getOnlyImageTexture(path, &loaded);
    // The holder keeps the texture alive until the function returns, which covers its use in
    // drawBlend.
    const auto texture = CXraRef<CXraTexture>::Adopt(loaded);
    // An empty path also leaves the texture null, but that is a normal request for grain without a
    // texture, so only a path that yields nothing ends here. The caller sees success with the
    // copied input.
    if (!path.isEmpty() && !texture) {
        // No grain without its texture: the picture stays as it was.
        ekWarning("The grain texture cannot be loaded! video effect=%s", effectName());
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const float noiseSize = floatValue(settings, CEkNoiseDesc::ParamNoiseSize);
    SEkImagePosition grainRect;
    // Both sides are divided by the same noise size, so the grain image keeps the frame's
    // proportions apart from truncation.
    grainRect.width = grainSide(rect.width, noiseSize);
    grainRect.height = grainSide(rect.height, noiseSize);
    SEkCountedHolder<IEkVideoFrame> grain;
    EkResult result = EkAllocateWorkFrame(resourceManager(), output, output->GetPixelFormat(),
                                          grainRect, &grain.object);
    if (EkFailed(result)) {
        EkCopyInputAfterFailure("Noise has no grain frame!", effectName(), input, output,
                                resourceManager());
        return result;
    }
    // Variant 1 is the one treated as half float, and only there can the HDR gain take effect.
    result = drawGrain(input, grain.object, settings, variant == 1, variant);
    const float blurRadius = floatValue(settings, CEkNoiseDesc::ParamBlurRadius);
    // Radius 0 skips the filter and its extra frame. The test is on the magnitude, so a negative
    // radius would still go through smoothGrain.
    if (EkSucceeded(result) && std::fabs(blurRadius) > 1e-12f) {
        SEkCountedHolder<IEkVideoFrame> smoothed;
        result = smoothGrain(grain.object, blurRadius, &smoothed.object);
        // The smoothed frame takes the place of the raw grain, so drawBlend needs no knowledge of
        // which one it gets. When smoothing fails the grain stays as it was, but the failed result
        // stops the blend.
        if (EkSucceeded(result))
            EkAssignCounted(&grain.object, smoothed.object);
    }
    if (EkSucceeded(result))
        result = drawBlend(input, grain.object, output, settings, texture.Get(), variant);
    // Failures of the three drawing steps all meet here, so the output gets the input's picture
    // instead of being left undrawn.
    if (EkFailed(result))
        return copyInputAfterFailure("Noise could not draw!", input, output);
    return EkOk;
}

EkResult CEkNoise::drawGrain(IEkVideoFrame* input, IEkVideoFrame* grain,
                             IEkEffectSettings* settings, bool halfFloat, int32_t variant)
{
    const float hdrGain = settings->GetSdrToHdrGain();
    // A gain of 1 or less leaves the colours alone. With an HDR gain of 4 on the half-float
    // variant, a red gain of 0.5 is written as 2.0.
    const float gain = halfFloat && hdrGain > 1.0f ? hdrGain : 1.0f;
    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    // The order and sizes of the writes have to match the block: 3 + 1 + 1 + 1 floats make the 24
    // bytes.
    EkWriteUniforms(m_grainUniforms.Get(), 0, kGrainUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec3(floatValue(settings, CEkNoiseDesc::ParamRGain) * gain,
                                         floatValue(settings, CEkNoiseDesc::ParamGGain) * gain,
                                         floatValue(settings, CEkNoiseDesc::ParamBGain) * gain);
                        writer.WriteFloat(floatValue(settings, CEkNoiseDesc::ParamIntensity));
                        writer.WriteFloat(floatValue(settings, CEkNoiseDesc::ParamDensity));
                        writer.WriteFloat(seedTime(timeUs));
                    });
    return EkRunGpuEffectPass(EkFullFramePass(
        commonPrograms(), variant, m_grainProgram.pipeline(variant), m_grainUniforms.Get(),
        XraStageFragmentBit, input, m_nearestSamplers[0].Get(), grain));
}

// The radius is passed on as a whole sample count, so 2.9 becomes 2 and 0.4 becomes 0. Errors are
// answered only for a missing filter, missing settings or a missing frame.
EkResult CEkNoise::smoothGrain(IEkVideoFrame* grain, float blurRadius, IEkVideoFrame** smoothed)
{
    SEkCountedHolder<IEkVideoEffect> filter;
    GetDependentEffect(CEkByteArray("bilateral filter"), &filter.object);
    SEkCountedHolder<IEkEffectSettings> values;
    if (!filter.object || EkFailed(filter.object->CreateSettings(&values.object)) || !values.object)
        return EkErrUnexpected;
    // The target is allocated only once the filter and its settings exist, so those failures leave
    // nothing in the caller's holder.
    const EkResult made = EkAllocateWorkFrameLike(resourceManager(), grain, smoothed);
    if (EkFailed(made))
        return made;
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity, kNoiseSmoothIntensity);
    values.object->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor, kNoiseSmoothNormFactor);
    // A negative radius (below the parameter's range) smooths as 0 does.
    values.object->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount,
                             int32_t(std::max(blurRadius, 0.0f)));
    // The filter's own fallback copies the grain, so its answer is not needed.
    filter.object->Render(&grain, 1, *smoothed, values.object, nullptr, 0);
    return EkOk;
}

EkResult CEkNoise::drawBlend(IEkVideoFrame* input, IEkVideoFrame* grain, IEkVideoFrame* output,
                             IEkEffectSettings* settings, CXraTexture* texture, int32_t variant)
{
    CXraTexture* grainTexture = grain->GetTexture();
    // The quad follows the grain's orientation, so the input needs the flip matrix only when it is
    // stored the other way up.
    const bool sameWayUp = EkIsBottomUp(input->GetTexture()) == EkIsBottomUp(grainTexture);
    CEkGpuEffectProgram& program = texture ? m_texturedBlendProgram : m_blendProgram;
    // Program, buffer and byte count must be picked by the same test, since the two blocks differ
    // in length.
    CXraBuffer* uniforms = texture ? m_texturedBlendUniforms.Get() : m_blendUniforms.Get();
    const float texScale = floatValue(settings, CEkNoiseDesc::ParamTexScale);
    EkWriteUniforms(uniforms, 0, texture ? kTexturedBlendUniformBytes : kNoiseBlendUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteTransform(sameWayUp ? CEkTransform() : m_flipTransform);
                        writer.WriteFloat(
                            settings->GetBooleanVal(CEkNoiseDesc::ParamGrayscale) ? 1.0f : 0.0f);
                        // The plain block ends here at 52 bytes; the two floats below exist only
                        // in the 60-byte block.
                        if (!texture)
                            return;
                        writer.WriteFloat(floatValue(settings, CEkNoiseDesc::ParamTexIntensity));
                        // The inverse is what gets written, so scale 2 becomes 0.5. A scale of 0
                        // is within the parameter's range and would divide by zero, so it counts
                        // as 1.
                        writer.WriteFloat(std::fabs(texScale) <= 1e-5f ? 1.0f : 1.0f / texScale);
                    });
    // The grain is drawn upright; the input follows it through the matrix.
    SEkGpuEffectPass pass =
        EkFullFramePass(commonPrograms(), variant, program.pipeline(variant), uniforms,
                        XraStageFragmentBit, grain, m_nearestSamplers[0].Get(), output);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // A smaller grain image is stretched smoothly.
    CXraSampler* grainSampler =
        EkSameFrameSize(grain, output) ? m_nearestSamplers[1].Get() : m_linearSampler.Get();
    // This replaces the bindings the helper set up with the grain as source: the input is now at 1
    // and the grain at 2.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, input->GetTexture(),
                                               m_nearestSamplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, grainTexture, grainSampler)};
    // Binding 3 is added only for the textured program. At scale 1 the texture is read with
    // nearest, clamped sampling; other scales use the linear sampler, which repeats where the GPU
    // allows it.
    if (texture)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            3, XraStageFragmentBit, texture,
            std::fabs(texScale - 1.0f) <= 1e-5f ? m_nearestSamplers[2].Get()
                                                : m_tilingSampler.Get()));
    return EkRunGpuEffectPass(pass);
}
