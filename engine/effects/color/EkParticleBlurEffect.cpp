/*
 * Scatters pixels in a single full-frame pass whose randomness comes from a clock reading.
 * renderPasses calls the current clock, folds the reading into a small seed with seedOf, writes it
 * with the pixel size, radius and angle into the uniform buffer, and draws. The buffer and sampler
 * come from InitRenderer and must exist by then. The clock is shared by all instances, so setClock
 * changes every one of them.
 */
#include "engine/effects/color/EkParticleBlurEffect.h"

#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <atomic>

void CEkParticleBlurEffectDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 50.0, 0.0, 100.0);
    defineFloatParam(ParamAngle, 45.0, 0.0, 360.0);
}

namespace {

// One vec2 and three floats, in the order renderPasses writes them.
constexpr int32_t kParticleBlurUniformBytes = 20;

const int64_t kProcessStart = EkMonotonicMilliseconds();

int64_t processMilliseconds()
{
    return EkMonotonicMilliseconds() - kProcessStart;
}

// Being atomic, the pointer can be swapped while another thread renders. It never holds null,
// because it starts on the process clock and setClock replaces null, so renderPasses calls it
// unchecked.
std::atomic<CEkParticleBlurEffect::Clock> g_clock{&processMilliseconds};

} // namespace

void CEkParticleBlurEffect::setClock(Clock clock)
{
    g_clock = clock ? clock : &processMilliseconds;
}

float CEkParticleBlurEffect::seedOf(int64_t milliseconds)
{
    float seed = float(milliseconds);
    // A reading of 100000 goes to about 14286 and then 2041. Readings up to 10000 pass unchanged,
    // and larger ones end between about 1428 and 10000.
    while (seed > 10000.0f)
        seed /= 7.0f;
    return seed;
}

CEkParticleBlurEffect::CEkParticleBlurEffect()
    : CEkGpuPatternEffect({&m_program}),
      m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "ParticleBlur"))
{
}

EkResult CEkParticleBlurEffect::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context) {
        ekCritical("Current xra context is nullptr in particle blur effect!");
        return EkErrUnexpected;
    }
    m_uniforms = makeUniformBuffer(kParticleBlurUniformBytes);
    if (!m_uniforms) {
        ekCritical("Allocate uniform buffer failed in particle blur effect.");
        return EkErrUnexpected;
    }
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    if (!m_sampler) {
        ekCritical("Allocate smapler failed in particle blur effect.");
        return EkErrUnexpected;
    }
    return EkOk;
}

// The renderer's objects belong to the render thread's context, so they go
// with the renderer rather than with the effect.
void CEkParticleBlurEffect::releaseOwnObjects()
{
    m_uniforms.Reset();
    m_sampler.Reset();
}

EkResult CEkParticleBlurEffect::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                             IEkVideoFrame* output, IEkEffectSettings* settings,
                                             int32_t variant)
{
    // The context and shared programs are checked on each render, before the clock is read.
    if (!CXraContext::GetCurrentContext() || !commonPrograms())
        return EkErrUnexpected;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const float seed = seedOf(g_clock.load()());
    const int32_t mapped = EkWriteUniforms(
        m_uniforms.Get(), 0, kParticleBlurUniformBytes, [&](CXraUniformBlockWriter& writer) {
            // Angles turn counter-clockwise on the picture in either orientation.
            const bool bottomUp = EkIsBottomUp(inputs[0]->GetTexture());
            // One pixel in texture coordinates: for 1920 x 1080 that is 1/1920 and plus or minus
            // 1/1080, the sign following the input's orientation.
            writer.WriteVec2(1.0f / float(rect.width),
                             (bottomUp ? 1.0f : -1.0f) / float(rect.height));
            writer.WriteFloat(seed);
            writer.WriteFloat(floatValue(settings, CEkParticleBlurEffectDesc::ParamRadius));
            writer.WriteFloat(floatValue(settings, CEkParticleBlurEffectDesc::ParamAngle));
        });
    // Drawing after a failed mapping would use whatever values the buffer held before.
    if (!mapped) {
        ekCritical("Can't map uniform buffer in particle blur!");
        return EkErrUnexpected;
    }
    return EkRunGpuEffectPass(
        EkFullFramePass(commonPrograms(), variant, m_program.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, inputs[0], m_sampler.Get(), output));
}
