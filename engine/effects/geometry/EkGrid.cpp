#include "engine/effects/geometry/EkGrid.h"

void CEkGridDesc::defineParameters()
{
    defineFloatParam(ParamAmplitude, 1.0, 0.0, 3.0);
    defineMenuParam(ParamMode, 0, 3);
}
