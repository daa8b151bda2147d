#pragma once

#include "engine/effects/audio/EkBuiltinAudioEffect.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"

// Registers the helper effects the processor and its graphs render with,
// once per test program (the registry takes one registration).
inline void EkRegisterStreamingEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows()});
        return true;
    }();
    (void)registered;
}

// The built-in audio effects the audio source and the recording sound use,
// once per test program.
inline void EkRegisterStreamingAudioEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
        return true;
    }();
    (void)registered;
}
