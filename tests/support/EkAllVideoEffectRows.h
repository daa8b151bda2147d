#pragma once

// Registers, once per process, the video effect rows of every effect library
// as engine start-up does, so that composite effects resolve their
// dependents. A test executable using it links every effect library.

#include "engine/effects/beauty/arscene/EkBuiltinARSceneEffect.h"
#include "engine/effects/beauty/avatar/EkBuiltinAvatarEffect.h"
#include "engine/effects/beauty/makeup/EkBuiltinMakeupEffect.h"
#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"

inline void EkRegisterAllVideoEffectRowsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects(
            {EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(),
             EkBuiltinStoryboardEffectRows(), EkBuiltinStoryboard3DEffectRows(),
             EkBuiltinSkinEffectRows(), EkBuiltinMakeupEffectRows(), EkBuiltinAvatarEffectRows(),
             EkBuiltinARSceneEffectRows(), EkBuiltinFaceEffectRows(),
             EkBuiltinCustomGpuEffectRows(), EkBuiltinPluginEffectRows()});
        return true;
    }();
    (void)registered;
}
