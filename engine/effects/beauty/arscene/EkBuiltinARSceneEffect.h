#pragma once

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

// The rows of this library, in registry order, for EkRegisterBuiltinVideoEffects.
SEkBuiltinVideoEffectRows EkBuiltinARSceneEffectRows();
