#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "mosaic": pixelates the picture into square cells. The renderer has not landed yet; the row makes
// the descriptor only.
class CEkMosaicEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamUnitSize = 100, // cell width as a share of the output width
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
