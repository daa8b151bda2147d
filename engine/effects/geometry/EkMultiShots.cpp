#include "engine/effects/geometry/EkMultiShots.h"

void CEkMultiShotsDesc::defineParameters()
{
    defineIntParam(ParamHorizontalShotCount, 1, 1, 3);
    defineIntParam(ParamVerticalShotCount, 1, 1, 3);
}
