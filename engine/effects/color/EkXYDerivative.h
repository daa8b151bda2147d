#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

// "xy derivative": each pixel becomes the local structure tensor of the
// picture's colour (Sobel derivatives). No parameters; settings optional and
// the output's rectangle is the caller's.
class CEkXYDerivativeDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC1; }
};

// One pass: (E, F, (G + 1) / 2, 1) of the Sobel derivatives gx and gy of the
// colour, E = gx.gx, F = gx.gy, G = gy.gy; an 8-bit output clamps them.
class CEkXYDerivative : public CEkGpuPatternEffect {
public:
    CEkXYDerivative();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
};
