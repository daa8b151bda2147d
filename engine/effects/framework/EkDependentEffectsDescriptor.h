#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include <initializer_list>
#include <vector>

// The base of a descriptor whose effect renders other built-in effects: it
// lists their internal names, in the order given, for EkInitEffectDescriptor
// to resolve through the registry.
class CEkDependentEffectsDescriptor : public CEkBaseEffectDescriptor {
public:
    CEkDependentEffectsDescriptor(const char* name, std::initializer_list<const char*> dependents);

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

private:
    std::vector<CEkByteArray> m_dependentNames;
};
