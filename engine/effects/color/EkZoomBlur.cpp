/*
 * Blurs toward a centre, either directly from the input or from two reduced copies of it.
 * renderPasses picks the path from the mipmap switch and the level count; both paths fill the same
 * uniform block through writeBlock before drawing, and differ in program, source textures and
 * blend. On the mipmap path the level chain is built first, since the block depends on a level's
 * orientation. A failure on either path comes back to renderPasses, which falls back to copying
 * the input.
 */
#include "engine/effects/color/EkZoomBlur.h"

#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkMipmapBlurLevels.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

void CEkZoomBlurDesc::defineParameters()
{
    defineFloatParam(ParamLength, 50.0, 0.0, 1000.0);
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamMipmap, false);
}

namespace {

// Two pairs of floats (16 bytes), then length, sample count and blend at four bytes each.
constexpr int32_t kZoomBlurUniformBytes = 28;
constexpr int32_t kSamples = 16;

} // namespace

// The smaller of two limits wins: one from the shorter side of the input, one from the length. If
// either is below 1, renderPasses takes the plain path even with the mipmap switch on.
int32_t CEkZoomBlur::levelCount(float length, int32_t inputWidth, int32_t inputHeight)
{
    return std::min(EkBlurLevelsForSize(std::min(inputWidth, inputHeight), 16),
                    EkBlurLevelsForLength(length));
}

// Maps -1..1 to 0..1, so (0, 0) becomes the middle (0.5, 0.5). The top edge, centerY 1, becomes 1
// in a bottom-up texture and 0 otherwise.
std::array<float, 2> CEkZoomBlur::centerCoord(float centerX, float centerY, bool bottomUp)
{
    return {(centerX + 1.0f) * 0.5f, bottomUp ? (centerY + 1.0f) * 0.5f : (1.0f - centerY) * 0.5f};
}

CEkZoomBlur::CEkZoomBlur()
    : CEkGpuPatternEffect({&m_plainProgram, &m_mipmapProgram}),
      m_plainProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "ZoomBlur")),
      m_mipmapProgram(EkGpuProgram("SetAlphaCommon", "ZoomBlurMipmap", 3))
{
}

bool CEkZoomBlur::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                             IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkZoomBlurDesc::ParamLength}, inputIndex);
}

EkResult CEkZoomBlur::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // One sampler for each of the two mipmap levels; the plain path binds the first.
    const bool samplers = EkMakeBlurLevelSamplers(m_samplers);
    m_uniforms = makeUniformBuffer(kZoomBlurUniformBytes);
    return samplers && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkZoomBlur::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_uniforms.Reset();
}

// `reference` is the frame the pass will sample, which is not always the effect's input: its
// orientation decides which way the centre's y runs.
void CEkZoomBlur::writeBlock(IEkEffectSettings* settings, IEkVideoFrame* reference,
                             IEkVideoFrame* output, float blend)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const auto center = centerCoord(floatValue(settings, CEkZoomBlurDesc::ParamCenterX),
                                    floatValue(settings, CEkZoomBlurDesc::ParamCenterY),
                                    EkIsBottomUp(reference->GetTexture()));
    const float texel = 1.0f / float(rect.width);
    EkWriteUniforms(m_uniforms.Get(), 0, kZoomBlurUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(center[0], center[1]);
                        writer.WriteVec2(texel, texel);
                        writer.WriteFloat(floatValue(settings, CEkZoomBlurDesc::ParamLength));
                        writer.WriteInt(kSamples);
                        writer.WriteFloat(blend);
                    });
}

EkResult CEkZoomBlur::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    // Both paths use the common programs, so their absence is caught before either is chosen.
    if (!commonPrograms())
        return copyInputAfterFailure("Zoom blur has no common programs!", input, output);
    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    // Zero, the result with the switch off, selects the plain path.
    const int32_t count = settings->GetBooleanVal(CEkZoomBlurDesc::ParamMipmap)
                              ? levelCount(floatValue(settings, CEkZoomBlurDesc::ParamLength),
                                           rect.width, rect.height)
                              : 0;
    EkResult drawn = EkOk;
    if (count < 1) {
        writeBlock(settings, input, output, 0.0f);
        drawn = EkRunGpuEffectPass(EkFullFramePass(
            commonPrograms(), variant, m_plainProgram.pipeline(variant), m_uniforms.Get(),
            XraStageFragmentBit, input, m_samplers[0].Get(), output));
    }
    else
        drawn = renderMipmapped(input, output, settings, count, variant);
    if (EkFailed(drawn))
        return copyInputAfterFailure("Zoom blur could not draw!", input, output);
    return EkOk;
}

EkResult CEkZoomBlur::renderMipmapped(IEkVideoFrame* input, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, int32_t count, int32_t variant)
{
    SEkCountedHolder<IEkVideoEffect> resizer;
    SEkCountedHolder<IEkEffectSettings> resizerSettings;
    // The tests run left to right, so each object is used only after it was obtained.
    if (!resourceManager() || EkFailed(resourceManager()->GetGpuResizerEffect(&resizer.object)) ||
        !resizer.object || EkFailed(resizer.object->CreateSettings(&resizerSettings.object)) ||
        !resizerSettings.object)
        return EkErrNullPointer;
    // The levels stay held until the function returns, past the pass that samples them.
    SEkCountedHolder<IEkVideoFrame> levelA, levelB;
    const EkResult built = EkBuildBlurLevels(
        input, count,
        [&](IEkVideoFrame* source, IEkVideoFrame** level) {
            return halve(resizer.object, resizerSettings.object, source, level);
        },
        &levelA.object, &levelB.object);
    if (EkFailed(built))
        return built;
    // Done after the chain is built because level A gives the centre's orientation; the input may
    // have another.
    writeBlock(settings, levelA.object, output,
               EkBlurLevelBlend(floatValue(settings, CEkZoomBlurDesc::ParamLength), count));
    return EkRunTwoLevelBlurPass(commonPrograms(), variant, m_mipmapProgram.pipeline(variant),
                                 m_uniforms.Get(), levelA.object, m_samplers[0].Get(),
                                 levelB.object, m_samplers[1].Get(), output);
}

EkResult CEkZoomBlur::halve(IEkVideoEffect* resizer, IEkEffectSettings* resizerSettings,
                            IEkVideoFrame* source, IEkVideoFrame** level)
{
    SEkImagePosition rect;
    source->GetImagePosition(&rect);
    // Integer halving rounds down, and the floor of 1 keeps a side from vanishing: 5 by 1 becomes
    // 2 by 1.
    rect.width = std::max(rect.width / 2, 1);
    rect.height = std::max(rect.height / 2, 1);
    SEkRational pixelAspectRatio, proxyScale;
    source->GetPixelAspectRatio(&pixelAspectRatio);
    source->GetProxyScale(&proxyScale);
    // A scale of 1/1 becomes 1/2, in step with the halved sides.
    proxyScale.den *= 2;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = EkGetRequiredGpuAllocator(resourceManager(), &allocator.object);
    if (EkSucceeded(result))
        result =
            allocator.object->AllocateVideoFrame(source->GetPixelFormat(), rect, pixelAspectRatio,
                                                 proxyScale, source->GetDisplayRotation(), level);
    if (EkFailed(result))
        return result;
    // Success alone is not relied on, since Render needs a frame to draw into.
    if (!*level)
        return EkErrGpuResource;
    // The address of the local `source` pointer serves as the one-element input array.
    return resizer->Render(&source, 1, *level, resizerSettings, nullptr, 0);
}
