#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

class CEkWrappingEffectContext;

// "line color": recolours the lines of line art with a colour or a gradient drawn by "shape", with
// an optional glow.
class CEkLineColorEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFillMode = 100, // menu of 2: colour, gradient
        ParamColor = 200,
        ParamGradientDesc = 300, // in the format of the shape effect
        ParamTransparentBackground = 400,
        ParamPostprocessType = 500, // menu of 2: none, glow
    };

    explicit CEkLineColorEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"shape"})
    {
    }
    int32_t getFlags() override { return 0xE7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// One pass over the input: each pixel's darkness (the luma of its inverse)
// mixes white, or nothing, toward the fill. A gradient fill is first drawn
// over a copy of the input by the dependent "shape" into a frame G, whose
// wrapped context lives in the line colour context. When it cannot draw,
// the input is copied and the render fails, so no stale frame is shown.
class CEkLineColorEffect : public CEkBaseGPUVideoEffect {
public:
    CEkLineColorEffect();

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // Draws the gradient of the settings over `input` into `gradient`.
    EkResult drawGradient(IEkVideoEffect* shape, IEkVideoFrame* input, IEkVideoFrame* gradient,
                          IEkEffectSettings* settings, CEkWrappingEffectContext* context);
    EkResult drawLines(IEkVideoFrame* input, IEkVideoFrame* gradient, IEkVideoFrame* output,
                       IEkEffectSettings* settings, int32_t variant);
    EkResult fail(const char* why, IEkVideoFrame* input, IEkVideoFrame* output);

    CEkGpuEffectProgram m_program;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_samplers[2];
    // (u, v) -> (u, 1 - v): the input read the other way up from G.
    CEkTransform m_flipTransform;
};
