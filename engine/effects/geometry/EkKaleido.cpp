/*
 * Declares a single amount: default 4, which is also the minimum, maximum 24.
 */
#include "engine/effects/geometry/EkKaleido.h"

void CEkKaleidoDesc::defineParameters()
{
    defineFloatParam(ParamAmount, 4.0, 4.0, 24.0);
}
