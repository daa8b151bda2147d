#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "mask generator": masks the picture by the regions its "shape mask" draws,
// or by a text mask its "storyboard" renders. The renderer and its context
// have not landed yet; the row makes the descriptor only.
class CEkMaskGeneratorDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionInfo = 200,
        ParamFeatherWidth = 100,
        ParamKeepRGB = 300,
        ParamInverseRegion = 400,
        ParamCoordinateSystem = 500,
        ParamTextMaskDescription = 700, // replaces the regions when not empty
        ParamFeatherCompensation = 600,
        ParamIsCaption = 1000,
    };

    explicit CEkMaskGeneratorDesc(const char* name);
    int32_t getFlags() override { return 0x47; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
