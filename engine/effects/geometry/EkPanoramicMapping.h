#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

// "panoramic mapping": composites a flat picture (input 1) onto an
// equirectangular panorama (input 0) as a virtual camera sees it.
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

// One draw over the whole panorama: inside the parameters' rectangle each
// texel's direction is rotated into the camera's view and the picture seen
// there is composited over it.
class CEkPanoramicMapping : public CEkGpuPatternEffect {
public:
    CEkPanoramicMapping();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    // Unlike the other pattern effects, a missing program leaves the output
    // untouched.
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CXraRef<CXraSampler> m_nearestSampler; // the panorama, texel for texel
    CXraRef<CXraSampler> m_linearSampler;  // the picture, between its texels
    CEkGpuBufferHolder m_uniformBuffer;
    CEkGpuBufferHolder m_vertexBuffer;
    CEkGpuEffectProgram m_program;
};
