#include "engine/effects/geometry/EkPanoramicMapping.h"

void CEkPanoramicMappingDesc::defineParameters()
{
    defineFloatParam(ParamMinX, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMinY, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMaxX, 1.0, 0.0, 1.0);
    defineFloatParam(ParamMaxY, 1.0, 0.0, 1.0);
    defineFloatParam(ParamCenterPolarAngle, 90.0, 0.0, 180.0);
    defineFloatParam(ParamCenterAzimuthAngle, 180.0, -180.0, 180.0);
    defineFloatParam(ParamPolarAngleRange, 30.0, 0.0, 179.0);
    defineFloatParam(ParamOrthoAngleRange, 30.0, 0.0, 3600000.0);
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamRotation, 0.0, -3600000.0, 3600000.0);
}
