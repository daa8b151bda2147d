#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "panoramic mapping": composites a flat picture (input 1) onto an
// equirectangular panorama (input 0) as a virtual camera sees it. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkPanoramicMappingDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamMinX = 100, // the panorama area the picture may cover
        ParamMinY = 200,
        ParamMaxX = 300,
        ParamMaxY = 400,
        ParamCenterPolarAngle = 500, // degrees
        ParamCenterAzimuthAngle = 600,
        ParamPolarAngleRange = 700,
        ParamOrthoAngleRange = 800,
        ParamScaleX = 900,
        ParamScaleY = 1000,
        ParamRotation = 1100,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }

protected:
    void defineParameters() override;
};
