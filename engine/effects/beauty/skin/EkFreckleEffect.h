#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "freckle": blends a "surface blur" of the picture into small dark spots on
// skin, found by a gradient mask that "inflation" widens, through "blend with
// mask". The renderer has not landed yet; the row makes the descriptor only.
class CEkFreckleEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamLevel = 100, // 0 off, 1 spots up to 9 pixels, 2 up to 12
    };

    explicit CEkFreckleEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"surface blur", "inflation", "blend with mask"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
