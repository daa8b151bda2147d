/*
 * Cuts the chosen segment out of the input in a chain of GPU passes. renderPasses converts the
 * input for the detector, uploads the mask it gets, copies it (inverted on request) into a work
 * frame, and lets renderMatte smooth that into the output. A last pass then multiplies the input
 * by the matte already lying there, unless the matte itself is wanted. The passes share one
 * uniform buffer, which renderMatte fills, and the detector registration lasts from InitRenderer,
 * or the first detection, until releaseOwnObjects.
 */
#include "engine/face/effects/EkSegmentationEffect.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/worker/EkTextureUploads.h"

#include <algorithm>

namespace {

// Nine weights at a 16-byte std140 array stride, then the sample step.
constexpr int32_t kSegmentationUniformBytes = 152;

SEkGpuProgramDesc maskCopyProgram(bool inverting)
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationCopy");
    // Cleared to 1 first, the target keeps 1 - m.
    if (inverting)
        desc.blend = EkBlendState(XraBlendOne, XraBlendOne, XraBlendReverseSubtract);
    return desc;
}

// The source is scaled by the target's alpha and the old target colour is dropped: an input value
// of 0.8 over a matte of 0.5 becomes 0.4. The matte must therefore be in the output before this
// program runs.
SEkGpuProgramDesc maskedCopyProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationMaskedCopy");
    // The matte drawn before stays in the target's alpha: input x matte.
    desc.blend = EkBlendState(XraBlendDstAlpha, XraBlendZero, XraBlendAdd);
    return desc;
}

SEkImagePosition frameRect(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

} // namespace

// m_maskedCopy and m_inputCopy use the same shaders and differ in blending: the first multiplies
// by the matte in the target, the second keeps the blend state EkGpuProgram gives. Swapping them
// would make the fallback copy depend on whatever alpha the output held.
CEkSegmentation::CEkSegmentation()
    : CEkGpuPatternEffect(
          {&m_lineIntegral, &m_maskedCopy, &m_maskCopy, &m_invertingMaskCopy, &m_inputCopy}),
      m_maskCopy(maskCopyProgram(false)), m_invertingMaskCopy(maskCopyProgram(true)),
      m_lineIntegral(EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationLIC")),
      m_maskedCopy(maskedCopyProgram()),
      m_inputCopy(EkGpuProgram("DrawIdentityTexture2DCommon", "SegmentationMaskedCopy"))
{
}

void CEkSegmentation::copyInput(IEkVideoFrame* input, IEkVideoFrame* output, int32_t variant)
{
    // Drawn by a program of the effect's own: after the host conversion of
    // the input the manager's shared copy draws nothing on this context.
    EkRunGpuEffectPass(EkFullFramePass(commonPrograms(), variant, m_inputCopy.pipeline(variant),
                                       m_uniforms.Get(), XraStageFragmentBit, input,
                                       m_nearest.Get(), output));
}

CEkSegmentation::~CEkSegmentation() = default;

// Types that EkSegmentationKind does not know give input 0 back, so a misspelt type leaves the
// picture as it is.
bool CEkSegmentation::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (EkSegmentationKind(settings->GetStringVal(CEkSegmentationDesc::ParamSegmentType)) != -1)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkSegmentation::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_uniforms = makeUniformBuffer(kSegmentationUniformBytes);
    m_nearest = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linear = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_linearSecond = EkEffectSampler(1, XraFilterLinear, XraAddressClampToEdge);
    // Sigma 0 selects the default of 3. The weights do not depend on any setting, so they are
    // computed once here and only written out by renderMatte.
    EkSegmentationGaussianWeights(0.0f, m_gaussianWeights);
    if (m_detectorClientId == -1)
        CEkHumanDetectorPool::registerClient(threadCheck(), m_detectorClientId, 0);
    // Only the GPU objects decide the result. A registration that leaves the id at -1 does not
    // fail the renderer, because detectMask tries again.
    return m_uniforms && m_nearest && m_linear && m_linearSecond ? EkOk : EkErrGpuResource;
}

void CEkSegmentation::releaseOwnObjects()
{
    m_uniforms.Reset();
    m_nearest.Reset();
    m_linear.Reset();
    m_linearSecond.Reset();
    // A released registration is not kept: the next renderer registers anew
    // rather than fetching through an id that may belong to someone else.
    if (m_detectorClientId != -1) {
        CEkHumanDetectorPool::releaseClient(threadCheck(), m_detectorClientId);
        m_detectorClientId = -1;
    }
}

// Fetches both effects just to see that they exist, so that renderPasses can still fall back to a
// copy of the input before any matte work starts.
bool CEkSegmentation::hasDependents()
{
    for (const char* name : {"gaussian blur", "tangent field"}) {
        SEkCountedHolder<IEkVideoEffect> effect;
        GetDependentEffect(CEkByteArray(name), &effect.object);
        if (!effect.object)
            return false;
    }
    return true;
}

EkResult CEkSegmentation::runDependent(const char* name, IEkVideoFrame* source,
                                       IEkVideoFrame* target, float blurRadius)
{
    SEkCountedHolder<IEkVideoEffect> effect;
    GetDependentEffect(CEkByteArray(name), &effect.object);
    SEkCountedHolder<IEkEffectSettings> values;
    if (!effect.object || EkFailed(effect.object->CreateSettings(&values.object)) ||
        !values.object)
        return EkErrNullPointer;
    // The radius belongs to the blur's parameters, so a call for another effect passes 0 and its
    // settings stay as created.
    if (blurRadius > 0.0f)
        values.object->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, blurRadius);
    return effect.object->Render(&source, 1, target, values.object, nullptr, 0);
}

EkResult CEkSegmentation::renderMatte(IEkVideoFrame* mask, IEkVideoFrame* output, int32_t variant)
{
    const int32_t format = variant == 1 ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
    SEkImagePosition half = frameRect(mask);
    // Halving is held at 1, so a mask 1 pixel high keeps a height of 1 instead of becoming an
    // empty frame; 256 x 1 gives 128 x 1.
    half.width = std::max(1, half.width / 2);
    half.height = std::max(1, half.height / 2);
    SEkCountedHolder<IEkVideoFrame> blurred, field;
    EkResult result = EkAllocateWorkFrame(resourceManager(), mask, format, half, &blurred.object);
    if (EkSucceeded(result))
        result = EkAllocateWorkFrame(resourceManager(), mask, format, half, &field.object);
    if (EkFailed(result))
        return result;
    // The tangent field is computed from the blurred mask, not the raw one, so the blur has to be
    // finished first. The line integral later reads both frames.
    result = runDependent("gaussian blur", mask, blurred.object, 3.0f);
    if (EkSucceeded(result))
        result = runDependent("tangent field", blurred.object, field.object, 0.0f);
    if (EkFailed(result))
        return result;

    const SEkImagePosition out = frameRect(output);
    EkWriteUniforms(m_uniforms.Get(), 0, kSegmentationUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        for (float weight : m_gaussianWeights)
                            writer.WriteVec4(weight, 0.0f, 0.0f, 0.0f);
                        // The sample step is one output pixel in texture coordinates, not one mask
                        // pixel: for an output of 1920 x 1080 it is 1/1920 by 1/1080. With the
                        // nine weights at 16 bytes each, these 8 bytes end at 152, the size of the
                        // buffer.
                        writer.WriteVec2(1.0f / float(out.width), 1.0f / float(out.height));
                    });
    SEkGpuEffectPass pass = EkFullFramePass(commonPrograms(), variant,
                                            m_lineIntegral.pipeline(variant), m_uniforms.Get(),
                                            XraStageFragmentBit, blurred.object,
                                            m_linear.Get(), output);
        // The field goes to binding 2 with a sampler of its own, beside the blurred mask that the
        // pass already has as its source.
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
        2, XraStageFragmentBit, field.object->GetTexture(), m_linearSecond.Get()));
    return EkRunGpuEffectPass(pass);
}

EkResult CEkSegmentation::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const int32_t kind =
        EkSegmentationKind(settings->GetStringVal(CEkSegmentationDesc::ParamSegmentType));
    const bool invert = settings->GetBooleanVal(CEkSegmentationDesc::ParamInverseSegment);
    const bool outputMask = settings->GetBooleanVal(CEkSegmentationDesc::ParamOutputMask);

    SEkCountedHolder<IEkVideoFrame> host;
    // The detector is given this converted frame, while the passes below go on reading the
    // original input.
    if (EkFailed(EkConvertVideoFrame(input, resourceManager(), 5, &host.object)) || !host.object)
        return EkErrUnexpected;
    // Kind -1 can arrive when a caller skips isIdentity; it must not reach detectMask, which would
    // index its tables with it.
    const CEkVideoFrameRef mask = kind == -1 ? CEkVideoFrameRef() : detectMask(host.object, kind);
    // Without a mask the input passes; the answer says no segmentation ran.
    auto passInput = [&] {
        copyInput(input, output, variant);
        return EkErrUnexpected;
    };
    if (!mask.get() || !m_uniforms || !hasDependents())
        return passInput();
    const auto texture =
        CXraRef<CXraTexture>::Adopt(EkUploadVideoFrameToTexture(mask.get(), resourceManager()));
    if (!texture)
        return passInput();
    // The mask's own pixel aspect ratio goes into the wrapper, since the texture alone does not
    // carry it.
    SEkRational maskAspect{1, 1};
    mask->GetPixelAspectRatio(&maskAspect);
    SEkCountedHolder<IEkVideoFrame> uploaded;
    uploaded.object = new CEkXraTextureVideoFrameWrapper(
        texture.Get(), texture->GetFormat() == XraFormatRGBA8 ? EK_PIXFMT_TEXTURE_RGBA8 : 6,
        maskAspect, {1, 1}, 0);

    // The variant picks the pipeline as well as the format, so the work frame must follow it:
    // half-float for variant 1, 8 bits otherwise. renderMatte makes the same choice for its
    // frames.
    const int32_t format = variant == 1 ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
    SEkCountedHolder<IEkVideoFrame> copied;
    if (EkFailed(EkAllocateWorkFrame(resourceManager(), output, format, frameRect(mask.get()),
                                     &copied.object)))
        return EkErrUnexpected;
    CEkGpuEffectProgram& copy = invert ? m_invertingMaskCopy : m_maskCopy;
    SEkGpuEffectPass pass = EkFullFramePass(commonPrograms(), variant, copy.pipeline(variant),
                                            m_uniforms.Get(), XraStageFragmentBit,
                                            uploaded.object, m_nearest.Get(), copied.object);
    // Only the inverting copy asks for the clear, as its blend subtracts from what the target
    // holds. The clear colour is set in both cases but matters just for that one.
    pass.loadAction = invert ? XraLoadClear : XraLoadDefault;
    std::fill(std::begin(pass.clearColor), std::end(pass.clearColor), 1.0f);
    if (EkFailed(EkRunGpuEffectPass(pass)) || EkFailed(renderMatte(copied.object, output, variant)))
        return EkErrUnexpected;
    // At this point the output holds the finished matte, which is the whole result when the mask
    // is asked for.
    if (outputMask)
        return EkOk;

    pass = EkFullFramePass(commonPrograms(), variant, m_maskedCopy.pipeline(variant),
                           m_uniforms.Get(), XraStageFragmentBit, input, m_nearest.Get(), output);
    // The output's content has to survive the start of this pass, because the blend reads the
    // matte from its alpha. Clearing or discarding it here would lose the cut-out.
    pass.loadAction = XraLoadKeep;
    return EkFailed(EkRunGpuEffectPass(pass)) ? EkErrUnexpected : EkOk;
}
