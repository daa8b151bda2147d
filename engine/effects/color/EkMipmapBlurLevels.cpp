/*
 * Sizes a chain of half-resolution frames for long blur streaks, builds it and draws from it. A
 * count from EkBlurLevelsForLength or EkBlurLevelsForSize tells EkBuildBlurLevels how often to
 * call the caller's makeLevel, and the two frames that come out are the ones EkRunTwoLevelBlurPass
 * binds. EkBlurLevelBlend must be given that same count, since its base length follows from it.
 */
#include "engine/effects/color/EkMipmapBlurLevels.h"

#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples are 15 output pixels apart at level 0.
constexpr int32_t kLevelReach = 15;

int32_t floorLog2(uint32_t value)
{
    // Starting at -1 makes the first set bit count as 0: 5 shifts through 5, 2, 1 and gives 2.
    // Zero would give -1, so both callers test for it first.
    int32_t log = -1;
    for (; value; value >>= 1)
        ++log;
    return log;
}

} // namespace

int32_t EkBlurLevelsForSize(int32_t size, int32_t divisor)
{
    // The divisor must not be 0. A size of 1080 with divisor 8 gives 135, hence 7 levels.
    const int32_t quotient = size / divisor;
    return quotient > 0 ? floorLog2(uint32_t(quotient)) : 0;
}

int32_t EkBlurLevelsForLength(float length)
{
    // Testing for finite values first matters, as converting NaN to an integer is undefined.
    if (!std::isfinite(length) || length < 1.0f)
        return 0;
    // Lengths are at most 1000 by the parameter; anything beyond is cut there.
    const int32_t whole = int32_t(std::min(length, 1.0e6f) - 1.0f);
    // Length 31 gives 30 div 15 = 2, so 2 levels; length 16 gives 1.
    const uint32_t quotient = uint32_t(whole / kLevelReach);
    return quotient > 0 ? floorLog2(quotient) + 1 : 0;
}

float EkBlurLevelBlend(float length, int32_t count)
{
    // With count 2 the base is 30, so length 45 blends by 0.5. Length 60.5 still has count 2 and
    // would reach 1.017, hence the cap.
    const float base = float(kLevelReach) * std::ldexp(1.0f, count - 1);
    return std::min((length - base) / base, 1.0f);
}

EkResult EkRunTwoLevelBlurPass(CEkCommonGpuPrograms* programs, int32_t variant,
                               CXraGraphicsPipelineState* pipeline, CXraBuffer* uniforms,
                               IEkVideoFrame* levelA, CXraSampler* samplerA, IEkVideoFrame* levelB,
                               CXraSampler* samplerB, IEkVideoFrame* output, int32_t uniformStages)
{
    if (!programs)
        return EkErrNullPointer;
    CXraBuffer* vertices = programs->setAlpha(EkCommonProgramVariant(variant)).vertices.Get();
    CXraTexture* a = levelA->GetTexture();
    CXraTexture* b = levelB->GetTexture();
    EkWriteTwoCoordinateQuad(vertices, EkIsBottomUp(a), EkIsBottomUp(b));
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = pipeline;
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, uniformStages, uniforms),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, a, samplerA),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, b, samplerB)};
    pass.vertices = vertices;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

bool EkMakeBlurLevelSamplers(CXraRef<CXraSampler> (&samplers)[2])
{
    for (uint32_t slot = 0; slot < 2; ++slot)
        samplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    return samplers[0] && samplers[1];
}

EkResult EkBuildBlurLevels(IEkVideoFrame* input, int32_t count, const EkMakeBlurLevel& makeLevel,
                           IEkVideoFrame** levelA, IEkVideoFrame** levelB)
{
    *levelA = *levelB = nullptr;
    SEkCountedHolder<IEkVideoFrame> previous;
    SEkCountedHolder<IEkVideoFrame> latest;
    for (int32_t level = 1; level <= count; ++level) {
        SEkCountedHolder<IEkVideoFrame> next;
        // Each level is made from the one before it; only level 1 reads the input.
        const EkResult made = makeLevel(latest.object ? latest.object : input, &next.object);
        if (EkFailed(made))
            return made;
        if (!next.object)
            return EkErrGpuResource;
        // The frame two levels back is no longer needed, and its reference must go before the
        // pointer is overwritten.
        if (previous.object)
            previous.object->Release();
        previous.object = latest.take();
        latest.object = next.take();
    }
    // Reached with nothing made when count is below 1.
    if (!latest.object)
        return EkErrInvalidArg;
    // With one level the input stands in as level A. The added reference lets the caller release
    // both results alike.
    if (!previous.object) {
        input->AddRef();
        previous.object = input;
    }
    *levelA = previous.take();
    *levelB = latest.take();
    return EkOk;
}
