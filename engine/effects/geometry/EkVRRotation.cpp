#include "engine/effects/geometry/EkVRRotation.h"

void CEkVRRotationDesc::defineParameters()
{
    defineFloatParam(ParamAngleX, 0.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamAngleY, 0.0, -3600000.0, 3600000.0);
}
