#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "shape mask": draws the vector regions of a CEkMaskGeneratorRegionInfo as
// a soft-edged mask. It lists "gaussian blur" but never renders it. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkShapeMaskDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionInfo = 200,
        ParamFeatherWidth = 100,
        ParamInnerIntensity = 150,
        ParamKeepRGB = 300,
        ParamInverseRegion = 400,
        ParamCoordinateSystem = 500, // "timeline" (any case) or normalised device coordinates
        ParamFeatherCompensation = 600,
    };

    explicit CEkShapeMaskDesc(const char* name);
    int32_t getFlags() override { return 0x43; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
