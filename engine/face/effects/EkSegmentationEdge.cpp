/*
 * Draws the coloured edge in three steps: a pass writes the input's alpha into a work frame, the
 * dependent blur spreads it into a second one, and the edge pass reads both to fill the output.
 * The order is fixed, since each step reads what the one before has drawn. A pass or blur that
 * fails ends in copyInputAfterFailure, so the render still answers through one common path for
 * those cases.
 */
#include "engine/face/effects/EkSegmentationEdge.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/face/effects/EkFiniteColorParam.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

namespace {

// One vec3, rounded up to the std140 block size.
constexpr int32_t kSegmentationEdgeUniformBytes = 16;

} // namespace

// The base receives the addresses of the two programs before they are constructed, so its
// constructor may keep the pointers but not use what they point to.
CEkSegmentationEdge::CEkSegmentationEdge()
    : CEkSampledPatternEffect({&m_alphaProgram, &m_edgeProgram}, kSegmentationEdgeUniformBytes),
      m_alphaProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationBinary")),
      m_edgeProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationEdge"))
{
}

bool CEkSegmentationEdge::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                     IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // NaN compares false, so a width that is not a number draws nothing too.
    const float width = floatValue(settings, CEkSegmentationEdgeDesc::ParamWidth);
    if (std::fabs(width) > 1e-5f)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkSegmentationEdge::blurAlpha(IEkVideoFrame* alpha, IEkVideoFrame* blurred, float width)
{
    SEkCountedHolder<IEkVideoEffect> blur;
    GetDependentEffect(CEkByteArray("gaussian blur"), &blur.object);
    SEkCountedHolder<IEkEffectSettings> values;
    // The settings are created anew for each call, so the radius is the only value that departs
    // from what CreateSettings gives, and nothing carries over from an earlier width.
    if (!blur.object || EkFailed(blur.object->CreateSettings(&values.object)) || !values.object)
        return EkErrNullPointer;
    values.object->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, width);
    return blur.object->Render(&alpha, 1, blurred, values.object, nullptr, 0);
}

EkResult CEkSegmentationEdge::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                           IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> alpha, blurred;
    EkResult result = EkAllocateWorkFrameLike(resourceManager(), output, &alpha.object);
    if (EkFailed(result))
        return result;
    result = EkRunGpuEffectPass(EkFullFramePass(
        commonPrograms(), variant, m_alphaProgram.pipeline(variant), m_uniforms.Get(),
        XraStageFragmentBit, input, m_sampler.Get(), alpha.object));
    if (EkFailed(result))
        return copyInputAfterFailure("Segmentation edge could not draw the alpha!", input, output);
    // The blur needs a target of its own: the edge pass reads the unblurred alpha too, to tell the
    // opaque region from the spread around it.
    result = EkAllocateWorkFrameLike(resourceManager(), output, &blurred.object);
    if (EkFailed(result))
        return result;
    const float width = floatValue(settings, CEkSegmentationEdgeDesc::ParamWidth);
    if (EkFailed(blurAlpha(alpha.object, blurred.object, width)))
        return copyInputAfterFailure("Segmentation edge could not blur the alpha!", input, output);

    const SEkColor color = EkFiniteColorParam(settings, CEkSegmentationEdgeDesc::ParamColor);
    // Half-float output carries HDR: the edge is as bright as the SDR white it sits in.
    const float gain =
        variant == 1 && settings->GetSdrToHdrGain() > 1.0f ? settings->GetSdrToHdrGain() : 1.0f;
    // The colour is premultiplied here, and the gain goes into the same factor. Red 1.0 at alpha
    // 0.5 is written as 0.5; in variant 1 with a gain of 2 it is written as 1.0. A gain below 1
    // counts as 1, so the edge is never dimmed by it.
    const float scale = color.alpha * gain;
    EkWriteUniforms(
        m_uniforms.Get(), 0, kSegmentationEdgeUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteVec3(color.red * scale, color.green * scale, color.blue * scale);
        });
    SEkGpuEffectPass pass = EkFullFramePass(
        commonPrograms(), variant, m_edgeProgram.pipeline(variant), m_uniforms.Get(),
        XraStageFragmentBit, alpha.object, m_sampler.Get(), output);
    // The blurred alpha joins the pass at binding 2, next to the sharp alpha that EkFullFramePass
    // was given as its source.
    pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
        2, XraStageFragmentBit, blurred.object->GetTexture(), m_sampler.Get()));
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Segmentation edge could not draw the edge!", input, output);
    return EkOk;
}
