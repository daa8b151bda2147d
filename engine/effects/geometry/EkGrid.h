#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "grid": redraws the picture as a wire grid, lines or points lifted by
// brightness. The renderer has not landed yet; the row makes the descriptor
// only.
class CEkGridDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAmplitude = 100,
        ParamMode = 200, // menu: grid, line, point
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
