#pragma once

#include "engine/core/EkByteArray.h"

#include <initializer_list>
#include <vector>

// What a descriptor's GetDependentEffectNames answers: the internal names of
// the effects it renders, in the order it lists them. A null list is ignored.
inline void EkSetDependentEffectNames(std::vector<CEkByteArray>* names,
                                      std::initializer_list<const char*> dependents)
{
    if (!names)
        return;
    names->clear();
    for (const char* name : dependents)
        names->emplace_back(name);
}
