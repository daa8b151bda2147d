/*
 * Softens skin by making a detail image at half size and laying it over the input in one full-size
 * draw. renderPasses scales the input down, runs the "highpass" dependent on that copy, blurs the
 * result unless the blur is negligible, and hands it to overlay, which draws the output. The
 * samplers and the uniform buffer are made in InitRenderer and shared by later renders until
 * releaseOwnObjects drops them.
 */
#include "engine/effects/beauty/skin/EkNeatEffect.h"

#include "engine/effects/beauty/skin/EkDependentRender.h"
#include "engine/effects/beauty/skin/EkScaledCopyPass.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkHighpass.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// mat3 texCoordMatrix (three 16-byte columns) and float intensity.
constexpr int32_t kNeatUniformBytes = 52;

// The two dependents, by their internal names.
constexpr const char* kHighpass = "highpass";

} // namespace

void CEkNeatEffectDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
    defineFloatParam(ParamDetailsIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamBlurThresh, 0.2, 0.0, 1.0);
    defineFloatParam(ParamBlurRadius, 0.5, 0.0, 1.0);
}

// The base is constructed before m_overlayProgram, so it may keep this pointer but must not use
// the program until the member exists.
CEkNeatEffect::CEkNeatEffect()
    : CEkGpuPatternEffect({&m_overlayProgram}),
      m_overlayProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "NeatOverlay"))
{
}

double CEkNeatEffect::highpassRadius(int32_t width, int32_t height, double blurRadius)
{
    // Halves and clamps as renderPasses does, so the radius is in pixels of the work frame. For
    // 1920 x 1080 the shorter half side is 540: blur radius 0 gives 6, 1 gives 18 and 0.5 gives
    // 12.
    const double shorter = double(std::min(std::max(1, width / 2), std::max(1, height / 2)));
    return (1.0 - blurRadius) * (shorter / 90.0) + blurRadius * (shorter / 30.0);
}

bool CEkNeatEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Intensity alone is put to the zero test. A details intensity of zero still renders, merely
    // without the Gaussian pass.
    return identityWhenZero(settings, {CEkNeatEffectDesc::ParamIntensity}, inputIndex);
}

EkResult CEkNeatEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kNeatUniformBytes);
    if (!m_nearestSampler || !m_linearSampler || !m_uniforms)
        return EkErrUnexpected;
    // Looking for both dependents here makes a missing one fail the initialisation instead of each
    // later render.
    return EkHasDependentEffects(*this, {kHighpass, kGaussianBlurEffect}) ? EkOk : EkErrUnexpected;
}

void CEkNeatEffect::releaseOwnObjects()
{
    // overlay uses these three without a null check, so nothing may render after this until
    // InitRenderer has run again.
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_uniforms.Reset();
}

EkResult CEkNeatEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // A side of 1 would halve to 0; the clamp keeps the work frames at least one pixel each way.
    const SEkImagePosition half = {std::max(1, rect.width / 2), std::max(1, rect.height / 2), 0,
                                   0};
    const int32_t format = output->GetPixelFormat();
    const double blurRadius = settings->GetFloatVal(CEkNeatEffectDesc::ParamBlurRadius);
    const double threshold = settings->GetFloatVal(CEkNeatEffectDesc::ParamBlurThresh);
    const double detailBlur = settings->GetFloatVal(CEkNeatEffectDesc::ParamDetailsIntensity) * 2.5;
    const float intensity = floatValue(settings, CEkNeatEffectDesc::ParamIntensity);
    // Tested before a frame is allocated, since a NaN would pass into the dependents' radius and
    // threshold or into the shader's intensity.
    if (!std::isfinite(blurRadius) || !std::isfinite(threshold) || !std::isfinite(detailBlur) ||
        !std::isfinite(intensity))
        return copyInputAfterFailure("Neat has a parameter that is not a number!", input, output);

    // Every failing step leaves a copy of the input in the output, so that a
    // composite reading it next never sees an unwritten frame.
    const auto fail = [&](EkResult result) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return result;
    };
    SEkCountedHolder<IEkVideoFrame> small, detail;
    EkResult result = EkAllocateWorkFrame(resourceManager(), output, format, half, &small.object);
    if (EkFailed(result))
        return fail(result);
    // An input that already has the half frame's size is copied texel for texel; with any other
    // size the linear sampler blends neighbouring texels.
    CXraSampler* copySampler =
        (EkSameFrameSize(input, small.object) ? m_nearestSampler : m_linearSampler).Get();
    result = EkRunGpuEffectPass(
        EkScaledCopyPass(commonPrograms(), variant, input, copySampler, small.object));
    if (EkFailed(result))
        return fail(result);
    result = EkAllocateWorkFrame(resourceManager(), output, format, half, &detail.object);
    if (EkFailed(result))
        return fail(result);
    const double radius = highpassRadius(rect.width, rect.height, blurRadius);
    result = EkRenderDependentEffect(*this, kHighpass, {small.object}, detail.object, [&](IEkEffectSettings* v) {
        v->SetFloatVal(CEkHighpassDesc::ParamRadius, radius);
        v->SetFloatVal(CEkHighpassDesc::ParamSurfaceBlurThresh, threshold);
    });
    if (EkFailed(result))
        return fail(result);
    small.take()->Release(); // back to the pool before the blur allocates
    // The default details intensity of 0.5 gives a blur radius of 1.25. Near zero the blur is
    // skipped and the highpass result goes to the overlay as it is.
    if (std::fabs(detailBlur) > 1e-5) {
        SEkCountedHolder<IEkVideoFrame> blurred;
        result = EkAllocateWorkFrame(resourceManager(), output, format, half, &blurred.object);
        if (EkFailed(result))
            return fail(result);
        result = EkRenderDependentEffect(
            *this, kGaussianBlurEffect, {detail.object}, blurred.object, [&](IEkEffectSettings* v) {
                v->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, detailBlur);
            });
        if (EkFailed(result))
            return fail(result);
        // From here `detail` holds the blurred frame, so the overlay call is the same with or
        // without the blur; the unblurred one stays with `blurred`, whose scope ends here.
        std::swap(detail.object, blurred.object);
    }
    // overlay only reports a failure; the fallback copy into the output is made here.
    result = overlay(input, detail.object, output, intensity, variant);
    if (EkFailed(result))
        return copyInputAfterFailure("Neat could not draw!", input, output);
    return EkOk;
}

EkResult CEkNeatEffect::overlay(IEkVideoFrame* input, IEkVideoFrame* detail,
                                IEkVideoFrame* output, float intensity, int32_t variant)
{
    // The quad shows the detail image upright; the input is flipped when it
    // is stored the other way up.
    const bool flip = EkIsBottomUp(input->GetTexture()) != EkIsBottomUp(detail->GetTexture());
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Read as columns, this maps v to 1 - v and leaves u alone: v = 0.25 becomes 0.75.
    const float flipped[9] = {1, 0, 0, 0, -1, 0, 0, 1, 1};
    // The write order is the block's layout: the matrix takes bytes 0 to 47 and the intensity the
    // four from 48, which makes 52.
    if (!EkWriteUniforms(m_uniforms.Get(), 0, kNeatUniformBytes,
                         [&](CXraUniformBlockWriter& writer) {
                             writer.WriteMat3(flip ? flipped : identity);
                             writer.WriteFloat(intensity);
                         }))
        return EkErrUnexpected;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    // The input is read through the nearest sampler, while the half-size detail goes through the
    // linear one, which smooths its enlargement.
    pass.pipeline = m_overlayProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, input->GetTexture(),
                                               m_nearestSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, detail->GetTexture(),
                                               m_linearSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, detail->GetTexture());
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
