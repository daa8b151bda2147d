#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkVideoEffect.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Registers the effects once per test program, for the resource manager to
// find them by name: every library's rows, as the composite effects of this
// library render effects of the others.
inline void EkRegisterGeometryEffectsOnce()
{
    EkRegisterBuiltinEffectsOnce();
}

// Attaches a new instance of each named effect to `effect` as its
// dependent, as the streaming graph does.
inline void EkAttachDependents(IEkVideoEffect* effect, IEkVideoEffectResourceManager* manager,
                               std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        IEkVideoEffect* dependent = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, manager, true, &dependent), EkOk) << name;
        effect->AddDependentEffect(CEkByteArray(name), dependent);
        if (dependent)
            dependent->Release();
    }
}
