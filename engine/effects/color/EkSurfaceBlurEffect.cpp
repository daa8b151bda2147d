/*
 * Blurs a picture in two passes, along x into an intermediate frame and then along y into the
 * output. The radius decides the tap count, the step and the sampler; the threshold decides how
 * strongly colour distance counts. renderEffect first makes sure the programs for that tap count
 * exist, then renderPasses describes both passes as SPass values and runPass draws them in order.
 * In high-pass mode the second pass uses another program family and reads both the input and the
 * blurred intermediate. Most failures end in a copy of the input to the output.
 */
#include "engine/effects/color/EkSurfaceBlurEffect.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// The tap count the programs are first built for: the radius 5 of c = 5.
constexpr int32_t kFirstBuiltTaps = 7;

} // namespace

// What one pass draws: `source` at binding 1 (and the blurred picture at
// binding 2 for the second high-pass program), stepping `stepPixels` along
// the pass's direction.
struct CEkSurfaceBlurEffect::SPass {
    // Points into a program family's map, so it is valid only until that family is released;
    // runPass uses it without a null check.
    CEkSurfaceBlurPrograms::STap* tap = nullptr;
    int32_t variant = 0;
    CXraBuffer* quad = nullptr;
    bool horizontal = true;
    // Pixels between taps.
    float stepPixels = 1.0f;
    // The factor that normFactor gives for the default threshold: 1 / (0.1 x 2.5) = 4.
    float normFactor = 4.0f;
    IEkVideoFrame* source = nullptr;
    CXraSampler* sourceSampler = nullptr;
    IEkVideoFrame* blurred = nullptr;
    CXraSampler* blurredSampler = nullptr;
    IEkVideoFrame* target = nullptr;
};

CEkSurfaceBlurEffect::CEkSurfaceBlurEffect(int32_t radiusId, int32_t thresholdId, bool highpass)
    : CEkGpuPatternEffect({}), m_radiusId(radiusId), m_thresholdId(thresholdId),
      m_highpass(highpass)
{
}

bool CEkSurfaceBlurEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                      IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {m_radiusId}, inputIndex);
}

EkResult CEkSurfaceBlurEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Slot 0 samples a pass's source; slot 1 samples the blurred picture in the high-pass second
    // pass.
    for (uint32_t slot = 0; slot < 2; ++slot) {
        m_nearestSamplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
        m_linearSamplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
        if (!m_nearestSamplers[slot] || !m_linearSamplers[slot])
            return EkErrGpuResource;
    }
    return EkOk;
}

void CEkSurfaceBlurEffect::buildPipelines()
{
    // Prepares variant 0 alone; renderEffect builds other variants and tap counts when a frame
    // first needs them.
    buildTaps(kFirstBuiltTaps, 0);
}

void CEkSurfaceBlurEffect::releaseOwnObjects()
{
    for (uint32_t slot = 0; slot < 2; ++slot) {
        m_nearestSamplers[slot].Reset();
        m_linearSamplers[slot].Reset();
    }
    m_firstPass.release();
    m_secondPass.release();
}

bool CEkSurfaceBlurEffect::buildTaps(int32_t n, int32_t variant)
{
    // The second family is touched only in high-pass mode, so for the plain blur it stays empty
    // and adds nothing to programCount.
    return m_firstPass.tap(n, variant) && (!m_highpass || m_secondPass.tap(n, variant));
}

CXraSampler* CEkSurfaceBlurEffect::sampler(bool nearest, int32_t slot) const
{
    return (nearest ? m_nearestSamplers : m_linearSamplers)[slot].Get();
}

EkResult CEkSurfaceBlurEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                            IEkVideoFrame* output, IEkEffectSettings* settings,
                                            IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    const SEkSurfaceBlurTaps taps = SEkSurfaceBlurTaps::forRadius(floatValue(settings, m_radiusId));
    // Must succeed before renderPasses, which fetches the same taps again and hands them on
    // without checking for null.
    if (!buildTaps(taps.n, variant))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    if (!CXraContext::GetCurrentContext())
        return EkErrUnexpected;
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkSurfaceBlurEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                            IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> intermediate;
    const EkResult allocated =
        EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
    if (EkFailed(allocated))
        return allocated;
    CEkCommonGpuPrograms* programs = commonPrograms();
    // Asking for the copy program here also ensures that its entry for this variant exists before
    // the quads are taken from it.
    if (!programs || !programs->copyTexture2D(EkCommonProgramVariant(variant)).pipeline)
        return copyInputAfterFailure("Surface blur has no common programs!", input, output);
    CXraBuffer* flippedQuad = programs->copyTexture2D(EkCommonProgramVariant(variant))
                                  .quads[CEkCommonGpuPrograms::QuadFlippedVertically]
                                  .Get();
    CXraBuffer* inputQuad = EkStandardQuad(programs, variant, input->GetTexture());

    const SEkSurfaceBlurTaps taps = SEkSurfaceBlurTaps::forRadius(floatValue(settings, m_radiusId));
    const bool inputFits = EkSameFrameSize(input, output);
    SPass horizontal;
    horizontal.tap = m_firstPass.tap(taps.n, variant);
    horizontal.variant = variant;
    // Radius 5 gives m = 3, so taps lie 5 / 3, about 1.67 pixels, apart. This is no whole step,
    // and the linear sampler blends the neighbouring texels.
    horizontal.stepPixels = taps.radius / float(taps.m);
    horizontal.normFactor = SEkSurfaceBlurTaps::normFactor(settings->GetFloatVal(m_thresholdId));
    horizontal.source = input;
    // Nearest sampling needs both conditions: steps are counted in output pixels, so they match
    // the input's texels only if the two sizes agree.
    horizontal.sourceSampler = sampler(taps.wholeStep && inputFits, 0);
    horizontal.target = intermediate.object;
    // Copies the tap, step, factor and source, so these must be set on the horizontal pass before
    // this line. High-pass mode keeps the input as source and replaces the tap; the plain blur
    // keeps the tap and replaces the source.
    SPass vertical = horizontal;
    vertical.horizontal = false;
    vertical.target = output;
    if (m_highpass) {
        // The first pass keeps the input's storage order whatever its
        // orientation, so the second samples both pictures at one coordinate.
        horizontal.quad = flippedQuad;
        vertical.tap = m_secondPass.tap(taps.n, variant);
        vertical.quad = inputQuad;
        vertical.sourceSampler = sampler(taps.wholeStep && inputFits, 0);
        vertical.blurred = intermediate.object;
        vertical.blurredSampler = sampler(inputFits, 1);
    }
    else {
        // The first pass leaves the picture upright in a rendered, bottom-up
        // frame.
        horizontal.quad = inputQuad;
        vertical.quad = flippedQuad;
        vertical.source = intermediate.object;
        // No size check is needed here, because the intermediate is allocated like the output.
        vertical.sourceSampler = sampler(taps.wholeStep, 0);
    }
    // The horizontal pass must come first, since the vertical one reads the intermediate it fills;
    // if it fails, the vertical pass is not drawn.
    if (EkFailed(runPass(horizontal)) || EkFailed(runPass(vertical)))
        return copyInputAfterFailure("Surface blur could not draw!", input, output);
    return EkOk;
}

EkResult CEkSurfaceBlurEffect::runPass(const SPass& pass)
{
    SEkImagePosition rect;
    pass.target->GetImagePosition(&rect);
    // The plain blur's two passes share one tap and therefore one buffer, so the step is written
    // immediately before the draw that uses it. The 12 bytes are a two-float step and the factor,
    // in that order, and must agree with the size the buffer is created with.
    EkWriteUniforms(pass.tap->uniforms.Get(), 0, 12, [&](CXraUniformBlockWriter& writer) {
        // Turns pixels into texture coordinates: a step of 1 pixel on a target 1920 wide is 1 /
        // 1920. The other axis stays 0, which is what lets one program serve both directions.
        writer.WriteVec2(pass.horizontal ? pass.stepPixels / float(rect.width) : 0.0f,
                         pass.horizontal ? 0.0f : pass.stepPixels / float(rect.height));
        writer.WriteFloat(pass.normFactor);
    });
    SEkGpuEffectPass draw;
    draw.pipeline = pass.tap->program.pipeline(pass.variant);
    draw.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, pass.tap->uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         1, XraStageFragmentBit, pass.source->GetTexture(), pass.sourceSampler)};
    if (pass.blurred)
        draw.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            2, XraStageFragmentBit, pass.blurred->GetTexture(), pass.blurredSampler));
    draw.vertices = pass.quad;
    draw.target = pass.target->GetTexture();
    draw.width = rect.width;
    draw.height = rect.height;
    return EkRunGpuEffectPass(draw);
}
