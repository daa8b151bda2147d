#include "engine/effects/color/EkDefinition.h"

void CEkDefinitionDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamHighlightBoost, 0.5, 0.0, 1.0);
}
