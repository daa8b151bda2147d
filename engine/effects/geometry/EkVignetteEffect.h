#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "vignette": mixes a colour in toward the picture's edges.
class CEkVignetteEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDegree = 100, // 0 none, 1 all feather band
        ParamColor = 110,  // alpha unused
        ParamMinAlpha = 120,
        ParamMaxAlpha = 130,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The input is copied into the output and the vignette drawn over it: inside
// a circle of radius (1 - degree) 0.7071 around the centre (in texture units,
// so an ellipse on a frame that is not square) the colour is mixed in at the
// minimum opacity, and across the band out to the corners its opacity grows
// with the square of the distance toward the maximum. The mixed-in colour is
// weighted by the pixel's alpha, so the premultiplied picture stays
// premultiplied; alpha is kept. Degree 0 passes the frame through.
class CEkVignetteEffect : public CEkSampledPatternEffect {
public:
    CEkVignetteEffect();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_program;
};
