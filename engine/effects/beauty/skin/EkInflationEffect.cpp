/*
 * Widens the bright parts of a picture, or shrinks them when inverse is set, by drawing it twice:
 * across into an intermediate frame, then down into the output. renderEffect turns the radius into
 * a kernel, answers a near-zero one with a plain copy and builds the program before renderPasses
 * draws. runPass fetches that program again through tap, so both passes write to the same uniform
 * buffer. m_lastKernelSize records whose weights were uploaded last and has to be reset when a
 * buffer is created or dropped.
 */
#include "engine/effects/beauty/skin/EkInflationEffect.h"

#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// The tap count made ahead of the first frame: kernel size 5.
constexpr int32_t kFirstBuiltTaps = 7;
// The widest radius, 20, gives 3 + 2 * 10 = 23 weights; a higher radius limit would need further
// programs and names.
constexpr int32_t kMaxTaps = 23;

SEkGpuProgramDesc tapProgramDesc(int32_t n)
{
    // The stage names live as long as the program descriptions.
    static const char* const names[] = {"InflationSample3",  "InflationSample7",
                                        "InflationSample11", "InflationSample15",
                                        "InflationSample19", "InflationSample23"};
    // Tap counts 3, 7, ..., 23 map to indices 0 to 5, so 11 gives (11 - 3) / 4 = 2. tap rejects
    // other counts beforehand; without that the index could leave the table.
    const char* name = names[(n - 3) / 4];
    return EkGpuProgram(name, name);
}

int32_t uniformBytes(int32_t n)
{
    // Each weight takes a 16-byte slot; the last 16 bytes hold the weight sum, the inverse flag
    // and the two-float step. For 7 taps that makes 128 bytes.
    return 16 * n + 16;
}

} // namespace

void CEkInflationEffectDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 1.0, 0.0, 20.0);
    defineBooleanParam(ParamInverse, false);
}

bool CEkInflationEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkInflationEffectDesc::ParamRadius}, inputIndex);
}

EkResult CEkInflationEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    return m_nearestSampler && m_linearSampler ? EkOk : EkErrUnexpected;
}

void CEkInflationEffect::buildPipelines()
{
    tap(kFirstBuiltTaps, 0);
}

void CEkInflationEffect::releaseOwnObjects()
{
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    for (auto& [n, made] : m_taps)
        made.program.release();
    m_taps.clear();
    // The buffers went with the map, so the next pass must upload a full set of weights.
    m_lastKernelSize = -1;
}

CEkInflationEffect::STap* CEkInflationEffect::tap(int32_t n, int32_t variant)
{
    if (n < 3 || n > kMaxTaps || (n - 3) % 4)
        return nullptr;
    // Map entries stay in place when others are added, so the returned pointer holds until
    // releaseOwnObjects clears the map. An entry whose build failed stays too, and the next call
    // tries it again.
    auto found = m_taps.find(n);
    if (found == m_taps.end())
        found = m_taps.emplace(n, STap{CEkGpuEffectProgram(tapProgramDesc(n)), {}}).first;
    STap& made = found->second;
    if (!made.program.build(variant))
        return nullptr;
    if (!made.uniforms) {
        made.uniforms = makeUniformBuffer(uniformBytes(n));
        // A new buffer holds no weights yet, whatever was written before.
        m_lastKernelSize = -1;
    }
    return made.uniforms ? &made : nullptr;
}

EkResult CEkInflationEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    const SEkInflationKernel kernel =
        SEkInflationKernel::forRadius(floatValue(settings, CEkInflationEffectDesc::ParamRadius));
    if (kernel.radius <= 1e-5f) // also a radius that is not a number
        return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    if (!tap(kernel.n, variant))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    if (!CXraContext::GetCurrentContext())
        return EkErrUnexpected;
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkInflationEffect::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const SEkInflationKernel kernel =
        SEkInflationKernel::forRadius(floatValue(settings, CEkInflationEffectDesc::ParamRadius));
    const bool inverse = settings->GetBooleanVal(CEkInflationEffectDesc::ParamInverse);
    SEkCountedHolder<IEkVideoFrame> intermediate;
    const EkResult allocated =
        EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
    if (EkFailed(allocated)) {
        // Later passes of a composite read the output: it gets the input.
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return allocated;
    }
    // The second pass reads what the first wrote, so it is skipped when the first fails.
    if (EkFailed(runPass(kernel, inverse, variant, input, intermediate.object, true)) ||
        EkFailed(runPass(kernel, inverse, variant, intermediate.object, output, false)))
        return copyInputAfterFailure("Inflation could not draw!", input, output);
    return EkOk;
}

EkResult CEkInflationEffect::runPass(const SEkInflationKernel& kernel, bool inverse,
                                     int32_t variant, IEkVideoFrame* source,
                                     IEkVideoFrame* target, bool horizontal)
{
    STap* made = tap(kernel.n, variant);
    CEkCommonGpuPrograms* programs = commonPrograms();
    if (!made || !programs)
        return EkErrUnexpected;
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    const float step = kernel.stepPixels();
    // Steps are fractions of the target's size: radius 3 gives c = 5, h = 2 and 1.5 pixels, which
    // at width 1000 is 0.0015. The other axis stays 0, so a pass moves in one direction.
    const float stepX = horizontal ? step / float(rect.width) : 0.0f;
    const float stepY = horizontal ? 0.0f : step / float(rect.height);
    const int32_t tail = 16 * kernel.n;
    // The test is on c, not n: c = 5 and c = 7 share the 7-tap buffer but have different weights.
    // Moving to another buffer also changes c, so its old contents are overwritten in full.
    if (kernel.c != m_lastKernelSize) {
        m_lastUniformBytes =
            EkWriteUniforms(made->uniforms.Get(), 0, uniformBytes(kernel.n), [&](auto& writer) {
                writer.WriteFloatArray(kernel.weights.data(), uint32_t(kernel.n));
                writer.WriteFloat(kernel.weightSum);
                writer.WriteFloat(inverse ? 1.0f : 0.0f);
                writer.WriteVec2(stepX, stepY);
            });
        if (m_lastUniformBytes)
            m_lastKernelSize = kernel.c;
    }
    else {
        // The offset skips the weights and their sum, which depend on c alone: for 7 taps, 12
        // bytes from 116 on. The step's direction differs between the passes, so this part is
        // written each time.
        m_lastUniformBytes = EkWriteUniforms(made->uniforms.Get(), tail + 4, 12, [&](auto& writer) {
            writer.WriteFloat(inverse ? 1.0f : 0.0f);
            writer.WriteVec2(stepX, stepY);
        });
    }
    // Nearest sampling suits taps that land on texel centres, which takes a whole step and equal
    // sizes. The vertical pass reads the intermediate frame, allocated like the output, so only
    // the horizontal one compares sizes.
    const bool sameSize = !horizontal || EkSameFrameSize(source, target);
    CXraSampler* sampler =
        (kernel.wholeStep() && sameSize ? m_nearestSampler : m_linearSampler).Get();
    SEkGpuEffectPass draw;
    draw.pipeline = made->program.pipeline(variant);
    draw.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, made->uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit,
                                                            source->GetTexture(), sampler)};
    draw.vertices = EkStandardQuad(programs, variant, source->GetTexture());
    draw.target = target->GetTexture();
    draw.width = rect.width;
    draw.height = rect.height;
    return EkRunGpuEffectPass(draw);
}
