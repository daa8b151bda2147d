#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "multi shots": tiles the output with up to three by three copies of the
// input's centre; it may be created without a resource manager. The renderer
// has not landed yet; the row makes the descriptor only.
class CEkMultiShotsDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamHorizontalShotCount = 100,
        ParamVerticalShotCount = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};
