#include "engine/effects/beauty/skin/EkFreckleEffect.h"

void CEkFreckleEffectDesc::defineParameters()
{
    defineIntParam(ParamLevel, 1, 0, 2);
}
