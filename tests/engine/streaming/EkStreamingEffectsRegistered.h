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

// Registers the audio effects the audio source mixes with, the file writer
// converts with and a recording's sound runs through, once per test program.
inline void EkRegisterStreamingAudioEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinAudioEffects({EkBuiltinAudioEffectRows()});
        return true;
    }();
    (void)registered;
}
