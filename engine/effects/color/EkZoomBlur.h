#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "zoom blur": streaks every pixel toward a centre point, as if the camera zoomed during the
// exposure. The renderer has not landed yet; the row makes the descriptor only.
class CEkZoomBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100,  // pixels of the output
        ParamCenterX = 200, // -1 left edge, 1 right edge
        ParamCenterY = 300, // -1 bottom edge, 1 top edge
        ParamMipmap = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
