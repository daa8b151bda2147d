/*
 * Looks up each named dependent in turn, holding it only for the test, and stops at the first one
 * missing.
 */
#include "engine/effects/beauty/skin/EkDependentRender.h"

bool EkHasDependentEffects(CEkBaseVideoEffect& owner, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        SEkCountedHolder<IEkVideoEffect> dependent;
        owner.GetDependentEffect(CEkByteArray(name), &dependent.object);
        if (!dependent.object)
            return false;
    }
    return true;
}
