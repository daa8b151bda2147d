/*
 * Draws the adjustments in two passes, and copies the input to the output when a step fails.
 * renderPasses takes a work frame like the output, renderTones fills it, meanOf shrinks that
 * result to a single pixel, and renderContrast reads both to draw the output. The mean is
 * therefore that of the tone-corrected picture, not of the input. m_hdrFlag is set once per
 * render, ahead of the two uniform writes that read it. InitRenderer has to succeed first, since
 * the passes use its samplers and buffers without testing them.
 */
#include "engine/effects/color/EkBasicImageAdjust.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

using AdjustDesc = CEkBasicImageAdjustDesc;

// Six floats of 4 bytes: the five tone settings and the half-float flag. A value added in
// renderTones needs a larger size here.
constexpr int32_t kAdjustToneUniformBytes = 24;
// Five floats: contrast, saturation, vibrance, the video mode switch and the half-float flag.
constexpr int32_t kContrastUniformBytes = 20;

SEkGpuProgramDesc adjustProgram(const char* fragment)
{
    SEkGpuProgramDesc desc;
    desc.fragment = fragment;
    return desc;
}

SEkImagePosition adjustRect(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

} // namespace

// Each amount defaults to zero, the value isIdentity looks for. The black point alone runs from
// -10 to 10 instead of -1 to 1.
void CEkBasicImageAdjustDesc::defineParameters()
{
    defineFloatParam(ParamExposure, 0.0, -1.0, 1.0);
    defineFloatParam(ParamHighlight, 0.0, -1.0, 1.0);
    defineFloatParam(ParamShadow, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBrightness, 0.0, -1.0, 1.0);
    defineFloatParam(ParamContrast, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBlackpoint, 0.0, -10.0, 10.0);
    defineFloatParam(ParamSaturation, 0.0, -1.0, 1.0);
    defineFloatParam(ParamVibrance, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamVideoMode, false);
}

// The base is constructed before the two programs, so at that point it can keep their addresses
// but must not use them yet.
CEkBasicImageAdjust::CEkBasicImageAdjust()
    : CEkGpuPatternEffect({&m_toneProgram, &m_contrastProgram}),
      m_toneProgram(adjustProgram("BasicImageAdjust1stPass")),
      m_contrastProgram(adjustProgram("BasicImageAdjust2ndPass"))
{
}

// An amount added to the descriptor has to be listed here too, or a picture changed by that amount
// alone would count as identity.
bool CEkBasicImageAdjust::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                     IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // "Video Mode" alone changes nothing.
    return identityWhenZero(settings,
                            {AdjustDesc::ParamExposure, AdjustDesc::ParamHighlight,
                             AdjustDesc::ParamShadow, AdjustDesc::ParamBrightness,
                             AdjustDesc::ParamContrast, AdjustDesc::ParamBlackpoint,
                             AdjustDesc::ParamSaturation, AdjustDesc::ParamVibrance},
                            inputIndex);
}

EkResult CEkBasicImageAdjust::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_pictureSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    // The mean is a single pixel, so with clamping the coordinate does not matter and no filtering
    // is needed.
    m_meanSampler = EkEffectSampler(1, XraFilterNearest, XraAddressClampToEdge);
    // Linear, because each halving has to blend neighbouring pixels; nearest would pick single
    // pixels and drop the rest from the mean.
    m_downsamplingSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_toneUniforms = makeUniformBuffer(kAdjustToneUniformBytes);
    m_contrastUniforms = makeUniformBuffer(kContrastUniformBytes);
    // One missing object fails the whole initialisation, which is what lets the passes go without
    // checks of their own.
    return m_pictureSampler && m_meanSampler && m_downsamplingSampler && m_toneUniforms &&
                   m_contrastUniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkBasicImageAdjust::releaseOwnObjects()
{
    m_pictureSampler.Reset();
    m_meanSampler.Reset();
    m_downsamplingSampler.Reset();
    m_toneUniforms.Reset();
    m_contrastUniforms.Reset();
}

EkResult CEkBasicImageAdjust::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                           IEkVideoFrame* output, IEkEffectSettings* settings,
                                           int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> tones;
    const EkResult allocated = EkAllocateWorkFrameLike(resourceManager(), output, &tones.object);
    if (EkFailed(allocated)) {
        // The input is copied so that the output has a picture, but the caller still gets the
        // allocation's own error code.
        copyInputAfterFailure("Basic image adjustment could not allocate its intermediate frame!",
                              input, output);
        return allocated;
    }
    // Tested before the first draw: each pass takes its quad from the common programs, and meanOf
    // its pipeline as well.
    if (!commonPrograms())
        return copyInputAfterFailure("Basic image adjustment has no common programs!", input,
                                     output);
    // Has to precede renderTones and renderContrast, which both write the flag into their
    // uniforms.
    m_hdrFlag = variant == 1 ? 1.0f : 0.0f;
    if (EkFailed(renderTones(input, tones.object, settings, variant)))
        return copyInputAfterFailure("Basic image adjustment could not draw its tones!", input,
                                     output);
    // The mean is found in video mode too, because the contrast pass binds its texture whatever
    // the mode.
    SEkCountedHolder<IEkVideoFrame> mean;
    const EkResult averaged = meanOf(tones.object, variant, &mean.object);
    if (EkFailed(averaged)) {
        copyInputAfterFailure("Basic image adjustment could not find the mean colour!", input,
                              output);
        return averaged;
    }
    if (EkFailed(renderContrast(tones.object, mean.object, output, settings, variant)))
        return copyInputAfterFailure("Basic image adjustment could not draw its contrast!", input,
                                     output);
    return EkOk;
}

EkResult CEkBasicImageAdjust::renderTones(IEkVideoFrame* input, IEkVideoFrame* target,
                                          IEkEffectSettings* settings, int32_t variant)
{
    // The order of the writes is the layout the shader reads: exposure at byte 0, highlights 4,
    // shadows 8, brightness 12, black point 16, flag 20. Contrast is left out here because it
    // needs the mean, which exists only after this pass.
    EkWriteUniforms(m_toneUniforms.Get(), 0, kAdjustToneUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        for (int32_t id : {AdjustDesc::ParamExposure, AdjustDesc::ParamHighlight,
                                           AdjustDesc::ParamShadow, AdjustDesc::ParamBrightness,
                                           AdjustDesc::ParamBlackpoint})
                            writer.WriteFloat(floatValue(settings, id));
                        writer.WriteFloat(m_hdrFlag);
                    });
    CXraTexture* texture = input->GetTexture();
    const SEkImagePosition rect = adjustRect(target);
    SEkGpuEffectPass pass;
    pass.pipeline = m_toneProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_toneUniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_pictureSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

// Copies the picture at half size again and again until both sides are 1. 1920 x 1080 takes ten
// draws: 960 x 540, 480 x 270, 240 x 135, 120 x 67, 60 x 33, 30 x 16, 15 x 8, 7 x 4, 3 x 2 and 1 x
// 1. On failure `mean` is not written.
EkResult CEkBasicImageAdjust::meanOf(IEkVideoFrame* picture, int32_t variant,
                                     IEkVideoFrame** mean)
{
    // The holder needs a reference of its own, as the caller keeps the one it has. A 1 x 1 picture
    // skips the loop and is handed back with just this reference.
    picture->AddRef();
    SEkCountedHolder<IEkVideoFrame> level;
    level.object = picture;
    const CEkCommonGpuPrograms::SCopyEntry& copy =
        commonPrograms()->copyTexture2D(EkCommonProgramVariant(variant));
    // Both sides must reach 1, hence the "or": a 1 x 4 strip still goes on to 1 x 2 and 1 x 1,
    // with max keeping its width from becoming 0.
    for (SEkImagePosition rect = adjustRect(picture); rect.width >= 2 || rect.height >= 2;) {
        // Integer halving: 5 x 3 becomes 2 x 1, then 1 x 1.
        rect.width = std::max(1, rect.width / 2);
        rect.height = std::max(1, rect.height / 2);
        SEkCountedHolder<IEkVideoFrame> half;
        const EkResult allocated = EkAllocateWorkFrame(
            resourceManager(), level.object, level.object->GetPixelFormat(), rect, &half.object);
        if (EkFailed(allocated))
            return allocated;
        CXraTexture* texture = level.object->GetTexture();
        SEkGpuEffectPass pass;
        pass.pipeline = copy.pipeline.Get();
        pass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture,
                                                                m_downsamplingSampler.Get())};
        pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
        pass.target = half.object->GetTexture();
        pass.width = rect.width;
        pass.height = rect.height;
        const EkResult drawn = EkRunGpuEffectPass(pass);
        if (EkFailed(drawn))
            return drawn;
        // The level just read is released before its half replaces it, so the chain does not pile
        // up frames. take() empties `half`, which would otherwise drop the new level at the end of
        // this turn.
        level.object->Release();
        level.object = half.take();
    }
    *mean = level.take();
    return EkOk;
}

EkResult CEkBasicImageAdjust::renderContrast(IEkVideoFrame* tones, IEkVideoFrame* mean,
                                             IEkVideoFrame* output, IEkEffectSettings* settings,
                                             int32_t variant)
{
    // Again the order is the layout: contrast, saturation, vibrance, then the mode and the flag,
    // both sent as 1 or 0 in a float.
    EkWriteUniforms(
        m_contrastUniforms.Get(), 0, kContrastUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteFloat(floatValue(settings, AdjustDesc::ParamContrast));
            writer.WriteFloat(floatValue(settings, AdjustDesc::ParamSaturation));
            writer.WriteFloat(floatValue(settings, AdjustDesc::ParamVibrance));
            writer.WriteFloat(settings->GetBooleanVal(AdjustDesc::ParamVideoMode) ? 1.0f : 0.0f);
            writer.WriteFloat(m_hdrFlag);
        });
    CXraTexture* texture = tones->GetTexture();
    const SEkImagePosition rect = adjustRect(output);
    SEkGpuEffectPass pass;
    pass.pipeline = m_contrastProgram.pipeline(variant);
    // For a 1 x 1 picture bindings 1 and 2 are the same texture, which works because this pass
    // only reads them and draws into the output.
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit,
                                                                  m_contrastUniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_pictureSampler.Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit,
                                                            mean->GetTexture(),
                                                            m_meanSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
