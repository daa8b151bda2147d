#include "engine/effects/color/EkStaticFrame.h"

void CEkStaticFrameDesc::defineParameters()
{
    defineIntParam(ParamStartTime, 0, 0, 1000000000);
    defineIntParam(ParamInterval, 0, 0, 1000000000);
}
