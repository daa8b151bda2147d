#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "line": slices the picture into rows or columns and shifts each slice by its own amount. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkLineEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStyle = 300, // "swipe" or "blur"
        ParamAngle = 100, // 0, 90, 180 or 270
        ParamShear = 400, // degrees; not shown by the application
        ParamProgress = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};
