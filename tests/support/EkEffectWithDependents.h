#pragma once

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkVideoEffect.h"

#include <vector>

inline EkResult EkCreateVideoEffectWithDependents(const char* name,
                                                  IEkVideoEffectResourceManager* manager,
                                                  IEkVideoEffect** made);

// Attaches to `made` the dependent effects its descriptor names, each with
// its own dependents, made on `manager` (which may differ from the one `made`
// came from, as when a test watches only the composite's own frames). A
// dependent that cannot be made is left out, so that the render needing it
// shows the gap.
inline void EkAttachDependentEffects(IEkVideoEffect* made, IEkVideoEffectResourceManager* manager)
{
    IEkEffectDescriptor* descriptor = nullptr;
    std::vector<CEkByteArray> dependents;
    if (EkSucceeded(made->GetDescriptor(&descriptor)) && descriptor) {
        if (descriptor->HasDependentEffects())
            descriptor->GetDependentEffectNames(&dependents);
        descriptor->Release();
    }
    for (const CEkByteArray& dependentName : dependents) {
        IEkVideoEffect* dependent = nullptr;
        if (EkFailed(EkCreateVideoEffectWithDependents(dependentName.constData(), manager,
                                                       &dependent)))
            continue;
        made->AddDependentEffect(dependentName, dependent);
        dependent->Release();
    }
}

// A new built-in video effect with its dependent effects attached, and
// theirs in turn, as a host wires them: a composite effect rendered without
// them fails the passes that need them. Null (with the registry's result)
// when the effect itself cannot be made.
inline EkResult EkCreateVideoEffectWithDependents(const char* name,
                                                  IEkVideoEffectResourceManager* manager,
                                                  IEkVideoEffect** made)
{
    *made = nullptr;
    const EkResult result = EkCreateVideoEffect(name, manager, true, made);
    if (EkFailed(result) || !*made)
        return EkFailed(result) ? result : EkErrUnexpected;
    EkAttachDependentEffects(*made, manager);
    return EkOk;
}
