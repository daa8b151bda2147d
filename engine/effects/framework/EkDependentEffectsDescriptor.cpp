/*
 * Copies the dependent names at construction and replaces the caller's whole list with them on
 * request, leaving a null list alone.
 */
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

CEkDependentEffectsDescriptor::CEkDependentEffectsDescriptor(
    const char* name, std::initializer_list<const char*> dependents)
    : CEkBaseEffectDescriptor(name), m_dependentNames(dependents.begin(), dependents.end())
{
}

void CEkDependentEffectsDescriptor::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    if (names)
        *names = m_dependentNames;
}
