#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "cartoon": a cel-shaded drawing: smoothing, LUT grading, luma bands, edge lines and line-integral
// smoothing. The renderer has not landed yet; the row makes the descriptor only.
class CEkCartoonDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamGrayscale = 100,  // grey bands and black lines
        ParamStrokeOnly = 200, // the lines alone
        ParamLutFile = 300,    // a file path; handed to the "lut" effect
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
