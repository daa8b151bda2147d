#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "texture warp": colour-dodges an image (still or CAF sequence) over the video, displaced by the
// video's luma. The renderer has not landed yet; the row makes the descriptor only.
class CEkTextureWarpDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTexFilePath = 100,       // a file path; empty is an identity
        ParamShiftVectorByLuma = 200, // texture-coordinate shift per unit of luma
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
