/*
 * Hides freckles by blending a blurred copy of the picture over the input wherever small spots are
 * found. analyse() works on a reduced copy: it draws edges, closes their gaps, keeps only small
 * connected spots and grows them into a mask, and it also makes the blurred copy. renderPasses()
 * then blends input, blurred copy and mask into the output. The search for spots runs in host
 * memory, so each render moves one frame off the GPU and one back. If a step fails, the input is
 * copied to the output and the error is returned.
 */
#include "engine/effects/beauty/skin/EkFreckleEffect.h"

#include "engine/effects/beauty/skin/EkDependentRender.h"
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "engine/effects/beauty/skin/EkScaledCopyPass.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkSurfaceBlur.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkKeepSmallComponents.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>

namespace {

// The size of what drawEdges() writes: a vector of two floats and two single floats, 4 times 4
// bytes. Both must change together.
constexpr int32_t kFreckleUniformBytes = 16;
constexpr int32_t kLongestShortSide = 540;

constexpr const char* kSurfaceBlur = "surface blur";
constexpr const char* kInflation = "inflation";

} // namespace

// The frames of one render's analysis, each released as soon as the step
// that reads it is done.
struct CEkFreckleEffect::SAnalysis {
    IEkVideoFrame* output = nullptr;
    int32_t variant = 0;
    int32_t level = 1;
    // Starts as the output's rectangle and shrinks with each reduction; the later work frames take
    // their size from it.
    SEkImagePosition working = {};
    SEkCountedHolder<IEkVideoFrame> image; // the working copy
    SEkCountedHolder<IEkVideoFrame> blurred;
    SEkCountedHolder<IEkVideoFrame> mask;
};

void CEkFreckleEffectDesc::defineParameters()
{
    // Level 0 makes the effect an identity; levels 1 and 2 differ in the limit that
    // keepSmallSpots() passes on.
    defineIntParam(ParamLevel, 1, 0, 2);
}

CEkFreckleEffect::CEkFreckleEffect()
    : CEkGpuPatternEffect({&m_edgeProgram}),
      m_edgeProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "FreckleSobelEdge"))
{
}

// Lists the sizes of the successive reductions, empty when the shorter side is already at most
// 540. For 3840 by 2160 the first step halves to 1920 by 1080 and the second scales by 0.5 to 960
// by 540. For 1280 by 720 a single step with factor 0.75 gives 960 by 540.
std::vector<std::pair<int32_t, int32_t>> CEkFreckleEffect::workingSizes(int32_t width,
                                                                        int32_t height)
{
    std::vector<std::pair<int32_t, int32_t>> sizes;
    int32_t w = width, h = height;
    for (int32_t shorter = std::min(w, h); shorter > kLongestShortSide;
         shorter = std::min(w, h)) {
        if (shorter <= 1081) {
            const float factor = float(kLongestShortSide) / float(shorter);
            w = int32_t(float(w) * factor);
            h = int32_t(float(h) * factor);
        }
        else {
            // Large frames are halved step by step because a linear sample reads only four
            // neighbouring texels; a stronger reduction in one pass would skip source pixels, and
            // thin spots with them.
            w /= 2;
            h /= 2;
        }
        w = std::max(1, w);
        h = std::max(1, h);
        sizes.emplace_back(w, h);
    }
    return sizes;
}

bool CEkFreckleEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                  IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // At level 0 the first input stands for the result and nothing is drawn.
    if (settings->GetIntVal(CEkFreckleEffectDesc::ParamLevel) != 0)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkFreckleEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_uniforms = makeUniformBuffer(kFreckleUniformBytes);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    if (!m_uniforms || !m_nearestSampler || !m_linearSampler)
        return EkErrUnexpected;
    if (!EkHasDependentEffects(*this, {kSurfaceBlur, kInflation, kBlendWithMaskEffect}))
        return EkErrUnexpected;
    // Every render allocates its working frames: refuse now rather than
    // fail each render.
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    return resourceManager() ? resourceManager()->GetGpuVideoFrameAllocator(&allocator.object)
                             : EkErrNullPointer;
}

void CEkFreckleEffect::releaseOwnObjects()
{
    m_uniforms.Reset();
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
}

EkResult CEkFreckleEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SAnalysis analysis;
    analysis.output = output;
    analysis.variant = variant;
    analysis.level = settings->GetIntVal(CEkFreckleEffectDesc::ParamLevel);
    analysis.image.object = input;
    // The holder will release this frame like a work frame of its own, so it needs its own
    // reference; without it the caller's would be used up.
    input->AddRef();
    // A failed step leaves a copy of the input, never an unwritten output.
    EkResult result = analyse(analysis);
    // Input and output have full size here, while the blurred copy and the mask have the working
    // size and may be smaller.
    if (EkSucceeded(result))
        result = EkRenderDependentEffect(*this, kBlendWithMaskEffect,
                                         {input, analysis.blurred.object, analysis.mask.object},
                                         output, [](IEkEffectSettings*) {});
    if (EkFailed(result)) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return result;
    }
    return EkOk;
}

// On success blurred and mask are filled and the working copy is gone. On failure the holders
// release whatever has been allocated so far.
EkResult CEkFreckleEffect::analyse(SAnalysis& a)
{
    const int32_t format = a.output->GetPixelFormat();
    a.output->GetImagePosition(&a.working);
    // With no sizes listed the loop does not run and the input itself serves as the working copy.
    for (const auto& [w, h] : workingSizes(a.working.width, a.working.height)) {
        a.working.width = w;
        a.working.height = h;
        SEkCountedHolder<IEkVideoFrame> smaller;
        EkResult result =
            EkAllocateWorkFrame(resourceManager(), a.output, format, a.working, &smaller.object);
        if (EkFailed(result))
            return result;
        CXraSampler* sampler =
            (EkSameFrameSize(a.image.object, smaller.object) ? m_nearestSampler : m_linearSampler)
                .Get();
        result = EkRunGpuEffectPass(EkScaledCopyPass(commonPrograms(), a.variant, a.image.object,
                                                     sampler, smaller.object));
        if (EkFailed(result))
            return result;
        // After the swap the local holder owns the previous image and releases it at the end of
        // the round, so at most two of these copies exist at once. In the first round this gives
        // up the extra reference to the input.
        std::swap(a.image.object, smaller.object);
    }
    // Must be used only after the loop above, when the working size is final.
    const auto allocate = [&](SEkCountedHolder<IEkVideoFrame>& frame) {
        return EkAllocateWorkFrame(resourceManager(), a.output, format, a.working, &frame.object);
    };
    const auto inflate = [&](IEkVideoFrame* source, IEkVideoFrame* target, double radius,
                             bool inverse) {
        return EkRenderDependentEffect(*this, kInflation, {source}, target,
                                       [&](IEkEffectSettings* v) {
                                           v->SetFloatVal(CEkInflationEffectDesc::ParamRadius,
                                                          radius);
                                           v->SetBooleanVal(CEkInflationEffectDesc::ParamInverse,
                                                            inverse);
                                       });
    };

    // The edge mask, closed by a grow and a shrink.
    SEkCountedHolder<IEkVideoFrame> closed, spots;
    {
        // The inner scope frees these two frames before the blur allocates its own.
        SEkCountedHolder<IEkVideoFrame> edges, grown;
        EkResult result = allocate(closed);
        if (EkSucceeded(result))
            result = allocate(edges);
        if (EkSucceeded(result))
            result = drawEdges(a.image.object, edges.object, a.variant);
        if (EkSucceeded(result))
            result = allocate(grown);
        // Growing by 2 bridges small gaps in the outlines, and shrinking by the same radius brings
        // them back to about their former size. Unequal radii would leave the outlines thicker or
        // thinner.
        if (EkSucceeded(result))
            result = inflate(edges.object, grown.object, 2.0, false);
        if (EkSucceeded(result))
            result = inflate(grown.object, closed.object, 2.0, true);
        if (EkFailed(result))
            return result;
    }
    EkResult result = allocate(a.blurred);
    if (EkSucceeded(result))
        result = EkRenderDependentEffect(*this, kSurfaceBlur, {a.image.object}, a.blurred.object,
                                         [](IEkEffectSettings* v) {
                                             v->SetFloatVal(CEkSurfaceBlurDesc::ParamThresh, 0.2);
                                             v->SetFloatVal(CEkSurfaceBlurDesc::ParamRadius, 10.0);
                                         });
    if (EkFailed(result))
        return result;
    // The blur was the last reader of the working copy. take() empties the holder first, so the
    // frame is not released a second time when the analysis ends.
    a.image.take()->Release();
    result = allocate(spots);
    if (EkSucceeded(result))
        result = keepSmallSpots(closed.object, spots.object, a.level);
    if (EkFailed(result))
        return result;
    // Released once the spots are extracted, before the mask is allocated.
    closed.take()->Release();
    result = allocate(a.mask);
    // The final growth widens the spots so that the blend covers a margin around them as well.
    return EkSucceeded(result) ? inflate(spots.object, a.mask.object, 3.5, false) : result;
}

EkResult CEkFreckleEffect::drawEdges(IEkVideoFrame* source, IEkVideoFrame* target,
                                     int32_t variant)
{
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    if (!EkWriteUniforms(m_uniforms.Get(), 0, kFreckleUniformBytes,
                         [&](CXraUniformBlockWriter& writer) {
                             // The size of one texel, for stepping to neighbours: 1/960 and 1/540
                             // for a target of 960 by 540. It fits the source too, since analyse()
                             // gives both the same size. The order of the writes is the block's
                             // layout.
                             writer.WriteVec2(1.0f / float(rect.width), 1.0f / float(rect.height));
                             writer.WriteFloat(1.0f);  // strength
                             writer.WriteFloat(0.05f); // threshold
                         }))
        return EkErrUnexpected;
    SEkGpuEffectPass pass;
    pass.pipeline = m_edgeProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source->GetTexture(),
                                               m_nearestSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, source->GetTexture());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

// Separates small spots from larger connected shapes. This is done in host memory, so the edges
// are converted to RGBA there, filtered into a second frame and copied back to the GPU.
EkResult CEkFreckleEffect::keepSmallSpots(IEkVideoFrame* edges, IEkVideoFrame* spots,
                                          int32_t level)
{
    IEkVideoEffectResourceManager* manager = resourceManager();
    SEkCountedHolder<IEkVideoFrame> hostEdges, hostSpots;
    SEkCountedHolder<IEkVideoFrameAllocator> hostAllocator;
    EkResult result = EkConvertVideoFrame(edges, manager, EK_PIXFMT_RGBA, &hostEdges.object);
    if (EkSucceeded(result))
        result = manager->GetHostVideoFrameAllocator(&hostAllocator.object);
    if (EkFailed(result))
        return result;
    SEkImagePosition rect;
    SEkRational pixelAspectRatio, proxyScale;
    hostEdges.object->GetImagePosition(&rect);
    hostEdges.object->GetPixelAspectRatio(&pixelAspectRatio);
    hostEdges.object->GetProxyScale(&proxyScale);
    // The second frame repeats the first one's rectangle, pixel aspect ratio and proxy scale,
    // because the filter below gets a single width and height for both.
    result = hostAllocator.object->AllocateVideoFrame(EK_PIXFMT_RGBA, rect, pixelAspectRatio,
                                                      proxyScale, 0, &hostSpots.object);
    // A call that succeeds without delivering a frame is turned into an error, as the frame is
    // dereferenced below.
    if (EkSucceeded(result) && !hostSpots.object)
        result = EkErrUnexpected;
    if (EkFailed(result))
        return result;
    SEkImagePlanes source, destination;
    if (EkFailed(hostEdges.object->GetHostPlanes(&source)) ||
        EkFailed(hostSpots.object->GetHostPlanes(&destination)))
        return EkErrUnexpected;
    // The level changes only the last argument: 12 at level 2, otherwise 9.
    EkcKeepSmallComponents(&source, &destination, EK_PIXFMT_RGBA, uint32_t(rect.width),
                           uint32_t(rect.height), 128.0f, 255.0f, 1, level == 2 ? 12 : 9);
    return EkCopyHostFrameToGpuFrame(hostSpots.object, manager, spots);
}
