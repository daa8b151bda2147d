#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "cartoon": a cel-shaded drawing: smoothing, LUT grading, luma bands, edge lines and line-integral
// smoothing. The renderer has not landed yet; the row makes the descriptor only.
class CEkCartoonDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamGrayscale = 100,  // grey bands and black lines
        ParamStrokeOnly = 200, // the lines alone
        ParamLutFile = 300,    // a file path; handed to the "lut" effect
    };

    explicit CEkCartoonDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"lut", "tangent field"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
