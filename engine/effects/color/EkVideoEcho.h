#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "video echo": lays tinted trails of earlier frames over the current one. The history lives in an
// effect context that comes with the renderer, which has not landed yet; the row makes the
// descriptor only.
class CEkVideoEchoDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamEchoFrameCount = 100,    // layers, the current frame included
        ParamEchoFrameInterval = 200, // input frames between layers
        ParamOpacityArray = 300,      // CEkFloatArray
        ParamColorArray = 400,        // CEkColorArray
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
