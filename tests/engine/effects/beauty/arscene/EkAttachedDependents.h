#pragma once

// An effect with the dependents its descriptor names attached, each with
// its own in turn, as the streaming processor attaches them.
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkVideoEffect.h"

#include <functional>
#include <vector>

// `make` makes an effect by internal name (null when it cannot).
inline IEkVideoEffect* EkWithAttachedDependents(
    const char* name, const std::function<IEkVideoEffect*(const char*)>& make)
{
    IEkVideoEffect* made = make(name);
    IEkEffectDescriptor* descriptor = nullptr;
    std::vector<CEkByteArray> names;
    if (made && EkSucceeded(made->GetDescriptor(&descriptor)) && descriptor) {
        if (descriptor->HasDependentEffects())
            descriptor->GetDependentEffectNames(&names);
        descriptor->Release();
    }
    for (const CEkByteArray& dependentName : names)
        if (IEkVideoEffect* attached = EkWithAttachedDependents(dependentName.constData(), make))
            made->AddDependentEffect(dependentName, attached);
    return made;
}
