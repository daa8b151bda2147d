#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "custom avatar": a configurable 3-D avatar from model and material files,
// shaped, coloured and posed by its parameters and drawn by its
// "storyboard3d". The renderer and its context have not landed yet; the row
// makes the descriptor only.
class CEkCustomAvatarDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFacePose = -1000,         // 16 floats
        ParamModelFile = 100,          // face; then body at 150, the other ten from 200
        ParamAlignmentInfo = 500,      // the id its alignment object answers for
        ParamMaterialFile = 1200,      // ten slots in steps of 100
        ParamMaterialColor = 2200,     // nine groups in steps of 100
        ParamNoseBridgeHeight = 3100,  // three floats, then
        ParamEyeType = 3400,           // three option indices
        ParamFaceIndex = 3700,         // negative: no face
        ParamFieldOfView = 3800,       // degrees
        ParamExpressionWeights = 3900, // CEkStoryboard3DMorphingInfo
        ParamFaceTracking = 4100,
        ParamBodyFixed = 4200,
        ParamTransparent = 4300,
        ParamOrientation = 4400, // quarter turns
    };

    explicit CEkCustomAvatarDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"storyboard3d"})
    {
    }
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
