/*
 * Blurs in two passes, since nine taps across followed by nine down cover a grid of 81 samples at
 * the cost of 18. The first smear writes into a temporary frame taken from the GPU frame
 * allocator, and the second reads that frame and writes the output. Both use the same program and
 * weights and differ in the step vector alone. If a frame cannot be had or a pass fails, the input
 * is copied to the output.
 */
#include "engine/effects/geometry/EkEmptiness.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

namespace {

// Five weights at 16 bytes each, as uniform arrays are padded, take 80 bytes; the vec2 step adds
// 8.
constexpr int32_t kEmptinessUniformBytes = 88;
// The taps span the length: the outermost lie four steps from the centre.
constexpr float kStepsPerLength = 0.125f;

// Halves with each step k: about 0.348 for the centre, 0.174 for k = 1 and 0.022 for k = 4.
// Changing the number of taps changes the divisor too, or the picture's brightness shifts.
constexpr float weight(int k)
{
    // 2.875 = 1 + 2 (0.5 + 0.25 + 0.125 + 0.0625), the nine taps' sum.
    return float(1.0 / double(1 << k) / 2.875);
}

} // namespace

const std::array<float, 5> CEkEmptiness::kWeights = {weight(0), weight(1), weight(2), weight(3),
                                                     weight(4)};

void CEkEmptinessDesc::defineParameters()
{
    defineFloatParam(ParamLength, 40.0, 0.0, 1000.0);
}

CEkEmptiness::CEkEmptiness()
    : CEkFullScreenGeometryEffect("Emptiness", kEmptinessUniformBytes, false)
{
}

bool CEkEmptiness::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                              IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Lengths up to a thousandth of a pixel count as none, so a nearly zero value does not cost
    // two passes.
    if (std::fabs(settings->GetFloatVal(CEkEmptinessDesc::ParamLength)) > 0.001)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkEmptiness::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition inputRect, outputRect;
    input->GetImagePosition(&inputRect);
    output->GetImagePosition(&outputRect);
    SEkRational pixelAspectRatio, proxyScale;
    input->GetPixelAspectRatio(&pixelAspectRatio);
    input->GetProxyScale(&proxyScale);

    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = resourceManager()->GetGpuVideoFrameAllocator(&allocator.object);
    if (EkFailed(result) || !allocator.object)
        return copyInputAfterFailure("Emptiness has no GPU frame allocator!", input, output);
    SEkCountedHolder<IEkVideoFrame> across;
    // The temporary frame takes the input's rectangle but the output's pixel format, so the first
    // pass changes no size and any scaling falls to the second.
    result = allocator.object->AllocateVideoFrame(output->GetPixelFormat(), inputRect,
                                                  pixelAspectRatio, proxyScale, 0, &across.object);
    if (EkFailed(result) || !across.object)
        return copyInputAfterFailure("Emptiness could not allocate its intermediate frame!",
                                     input, output);

    const float length = float(settings->GetFloatVal(CEkEmptinessDesc::ParamLength));
    // Converts pixels to texture units per step: length 40 on a width of 1920 gives 40 / 1920 / 8,
    // or 5 pixels. Four steps to either side then span the 40.
    result = smear(input, across.object,
                        length / float(inputRect.width) * kStepsPerLength, 0.0f, variant);
    if (EkSucceeded(result))
        result = smear(across.object, output, 0.0f,
                            length / float(outputRect.height) * kStepsPerLength, variant);
    if (EkFailed(result))
        return copyInputAfterFailure("Emptiness could not draw!", input, output);
    return EkOk;
}

EkResult CEkEmptiness::smear(IEkVideoFrame* source, IEkVideoFrame* target, float stepX,
                             float stepY, int32_t variant)
{
    return drawPass(source, target, variant, [&](CXraUniformBlockWriter& writer) {
        writer.WriteFloatArray(kWeights.data(), uint32_t(kWeights.size()));
        writer.WriteVec2(stepX, stepY);
    });
}
