#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

struct SEkColor;

// "fill color": keeps each pixel's luma and gives it the chroma of one colour.
class CEkFillColorDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamColor = 100, // its alpha switches the effect on
        ParamFillLuma = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// One pass in YUV: the pixel's luma times a scale, the fill colour's chroma
// times the pixel's alpha. With "Fill Luma" the scale brings the picture's
// mean luma, measured by halving it to one pixel and reading that back, to
// the fill colour's luma.
class CEkFillColor : public CEkGpuPatternEffect {
public:
    // The luma scale and the chroma of the fill colour; `lumaScale` is
    // applied to the luma only.
    static std::array<float, 3> filledYuv(const SEkColor& color, float lumaScale);
    // The scale that brings a mean luma to 1: 1 / mean, or 1 for a mean
    // below one code, where the picture is black and nothing can be scaled.
    static float meanLumaFactor(float meanLuma);

    CEkFillColor();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // meanLumaFactor of the input's mean; 1 when it cannot be measured.
    float measuredLumaFactor(IEkVideoFrame* input, IEkVideoFrame* output);

    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
};
