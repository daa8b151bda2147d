#include "engine/effects/geometry/EkEmptiness.h"

void CEkEmptinessDesc::defineParameters()
{
    defineFloatParam(ParamLength, 40.0, 0.0, 1000.0);
}
