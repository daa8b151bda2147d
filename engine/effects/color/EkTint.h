#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include <array>

// "tint": white balance: moves the white point along the black-body locus and scales the middle
// cone response.
class CEkTintDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTemperature = 100, // positive toward 4000 K, negative toward 40000 K
        ParamTint = 200,        // middle cone response factor 1 - 0.3 x tint
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A Bradford chromatic adaptation in XYZ from the 6500 K white to the white of the temperature,
// applied to every pixel's straight colour in one pass; alpha is kept.
class CEkTint : public CEkSampledPatternEffect {
public:
    // The XYZ white (Y = 1) of a locus position: 0 is 6500 K, 1 is 40000 K, -1 is 4000 K.
    static std::array<float, 3> whitePoint(float position);
    // The adaptation for a temperature and a tint, column by column.
    static std::array<float, 9> adaptation(float temperature, float tint);

    CEkTint();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_program;
};
