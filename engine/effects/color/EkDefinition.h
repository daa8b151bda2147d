#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "definition": raises local contrast from a coarse map of the luma's local mean and deviation. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkDefinitionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamHighlightBoost = 110,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
