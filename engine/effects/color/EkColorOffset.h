#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include <array>

// "color offset": tints the picture with one colour in Y'UV: the luma is
// scaled by the colour's luma and the colour's chroma is added.
class CEkColorOffsetDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamColor = 100, // its alpha only switches the effect on
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// One pass over the straight colour; alpha is kept.
class CEkColorOffset : public CEkSampledPatternEffect {
public:
    // The colour's (Y, U, V), scaled by the SDR-to-HDR gain for half-float
    // outputs when that gain is above 1.
    static std::array<float, 3> offsetYuv(const SEkColor& color, bool halfFloat, float hdrGain);

    CEkColorOffset();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_program;
};
