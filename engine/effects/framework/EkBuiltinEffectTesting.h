#pragma once

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

// For tests only; the engine never calls these. Adds rows of the tests' own
// effects beside the built-in ones (the first row of a name still wins),
// whether or not the start-up registration has run. Call before any lookup
// from another thread.
void EkRegisterTestVideoEffects(SEkBuiltinVideoEffectRows rows);
void EkRegisterTestAudioEffects(SEkBuiltinAudioEffectRows rows);
