#pragma once

#include "engine/effects/EkBuiltinEffects.h"

// Registers the effects once per test program, for the resource manager to
// find them by name: every library's rows, as the composite effects of this
// library render effects of the others.
inline void EkRegisterGeometryEffectsOnce()
{
    EkRegisterBuiltinEffectsOnce();
}
