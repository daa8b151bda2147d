/*
 * Collects the row tables of the separate effect libraries and passes them to the registry, the
 * video rows in one call and the audio rows in a second. A library takes part by having its rows
 * in one of these two lists.
 */
#include "engine/effects/EkBuiltinEffects.h"

#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/beauty/arscene/EkBuiltinARSceneEffect.h"
#include "engine/effects/beauty/avatar/EkBuiltinAvatarEffect.h"
#include "engine/effects/beauty/makeup/EkBuiltinMakeupEffect.h"
#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"

#include <mutex>

void EkRegisterBuiltinEffectsOnce()
{
    static std::once_flag registered;
    // Threads that arrive during the first call block until it ends, so both registrations are
    // complete whenever this function returns. Code run by the registration must not call back
    // into it, since re-entering the same once_flag deadlocks.
    std::call_once(registered, [] {
        EkRegisterBuiltinVideoEffects(
            {EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(),
             EkBuiltinStoryboardEffectRows(), EkBuiltinStoryboard3DEffectRows(),
             EkBuiltinSkinEffectRows(), EkBuiltinMakeupEffectRows(), EkBuiltinAvatarEffectRows(),
             EkBuiltinARSceneEffectRows(), EkBuiltinFaceEffectRows(),
             EkBuiltinCustomGpuEffectRows(), EkBuiltinPluginEffectRows()});
        EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
    });
}
