#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "local highlight": a glossy highlight on the mouth of a projected 3-D face,
// where the picture is lighter than its "gaussian blur". The renderer has not
// landed yet; the row makes the descriptor only.
class CEkLocalHighlightEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamModelMatrix = -1000, // 16 floats, else the identity
        ParamStrength = 100,
        ParamFieldOfView = 200, // degrees
        ParamFace = 300,        // CEkStoryboard3DFakeFaceLandmarks
        ParamUnused = 400,
    };

    explicit CEkLocalHighlightEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
