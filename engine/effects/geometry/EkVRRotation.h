#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

#include <array>

// "vr rotation": turns the camera of an equirectangular panorama by a pan and
// a tilt; it may be created without a resource manager.
class CEkVRRotationDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAngleX = 100, // degrees about the vertical axis
        ParamAngleY = 200, // degrees about the horizontal axis
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};

// Every output pixel becomes a direction on the unit sphere (longitude
// across, latitude down the texture), turned back by the two angles, and
// samples the input where it lands: linearly, repeating across the seam
// where the device repeats any texture size, clamped at the poles.
class CEkVRRotation : public CEkFullScreenGeometryEffect {
public:
    CEkVRRotation();
    // The block's mat3, column by column: the rotation about x by -angleY
    // times the one about y by -angleX (degrees; within 1e-5 of 0 is none).
    static std::array<float, 9> rotation(float angleX, float angleY);

protected:
    CXraRef<CXraSampler> makeSampler() override;
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
