/*
 * Releases the references a transition holds on its main effect and sub-effects, skipping null
 * ones.
 */
#include "engine/streaming/timeline/EkStreamingTransition.h"

#include "engine/effects/framework/EkEffectContext.h"

CEkStreamingTransition::~CEkStreamingTransition()
{
    if (engineEffect)
        engineEffect->Release();
    for (IEkEffectContext* effect : subEffects) {
        if (effect)
            effect->Release();
    }
}
