#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

// "particle blur": replaces every pixel by one a random distance away along an angle.
class CEkParticleBlurEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // pixels
        ParamAngle = 200,  // degrees
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// One pass: each opaque pixel takes the pixel up to the radius away, forwards
// or backwards along the angle, at a distance hashed from its position and a
// seed taken from the process clock, so every render scatters differently.
class CEkParticleBlurEffect : public CEkGpuPatternEffect {
public:
    // Milliseconds since the process started; replaceable so that a render
    // can be reproduced.
    using Clock = int64_t (*)();
    // Null restores the process clock.
    static void setClock(Clock clock);
    // The seed of a clock reading: divided by 7 while above 10000.
    static float seedOf(int64_t milliseconds);

    CEkParticleBlurEffect();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_program;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_sampler;
};
