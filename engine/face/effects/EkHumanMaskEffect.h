#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "human mask": the soft mask of one facial region for every face of its
// landmarks, drawn by its "shape mask". The renderer has not landed yet; the
// row makes the descriptor only.
class CEkHumanMaskEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionType = 100, // menu of 9
        ParamLandmarks = 200,  // CEkHumanMaskLandmarks
        ParamFieldOfView = 300,
        ParamMaskFactor = 400,
    };

    explicit CEkHumanMaskEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"shape mask"})
    {
    }
    int32_t getFlags() override { return 0xC3; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
