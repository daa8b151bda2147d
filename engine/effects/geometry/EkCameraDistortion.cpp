#include "engine/effects/geometry/EkCameraDistortion.h"

void CEkCameraDistortionDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("mirror"));
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    for (int32_t coefficient = 0; coefficient < 6; ++coefficient)
        defineFloatParam(ParamK1X + 100 * coefficient, 1.0, -1.0, 1.0);
}
