#pragma once

// The registry takes one registration per process: every test of this
// program registers the 3D rows together with the colour and geometry rows
// they draw with (the image cache uploads through the geometry library's
// host/GPU copier), as start-up does.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"

inline void EkRegisterStoryboard3DEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(),
                                       EkBuiltinStoryboard3DEffectRows()});
        return true;
    }();
    (void)registered;
}
