#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "definition": raises local contrast from a coarse map of the luma's local mean and deviation. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkDefinitionDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamHighlightBoost = 110,
    };

    explicit CEkDefinitionDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
