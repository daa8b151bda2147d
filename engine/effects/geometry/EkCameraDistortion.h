#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkEdgeWrapEffect.h"

// "camera distortion": radial lens distortion with separate horizontal and
// vertical coefficients.
class CEkCameraDistortionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamWrapMode = 200, // "clamp", "repeat" or "mirror"
        ParamCenterX = 300,
        ParamCenterY = 400,
        ParamK1X = 500, // K1 to K3 of x, then of y
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Every output pixel samples the input at the centre plus its offset scaled
// by 1 + k1 d + k2 d^2 + k3 d^4 per axis (d twice the distance from the
// centre in texture units; the factor held at 0.001 at least), so positive
// coefficients shrink the picture toward the centre and the wrap mode fills
// the rim. Intensity scales the six coefficients; 0 passes the frame through.
class CEkCameraDistortion : public CEkEdgeWrapEffect {
public:
    CEkCameraDistortion();
    // "clamp" and "repeat" in any case; every other text mirrors.
    static EEkEdgeWrap wrapOf(const CEkString& mode);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_program;
};
