#pragma once

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"

// Registers this library's effects once per test program, for the resource
// manager to find them by name.
inline void EkRegisterGeometryEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects({EkBuiltinGeometryEffectRows()});
        return true;
    }();
    (void)registered;
}
