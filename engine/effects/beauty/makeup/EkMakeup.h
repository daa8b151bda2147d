#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "makeup": paints the layers of nine makeup parts on one tracked face, each
// drawn by one of its seven sub-effects. The renderer and its context have not
// landed yet; the row makes the descriptor only.
class CEkMakeupDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamModelMatrix = -1000, // 16 floats, for the 3D storyboard
        ParamPoseMatrix = -1100,  // 16 floats, the projection's model-view
        ParamCustomInfo = 100,    // CEkMakeupEffectInfo
        ParamCustomEnabledFlag = 200,
        ParamIntensity = 300,
        ParamFaceId = 400,
        ParamFieldOfView = 500,   // degrees
        ParamFaceLandmarks = 600, // CEkStoryboard3DFakeFaceLandmarks
        ParamUseExtraLandmarks = 700,
        ParamWholeLookFile = 800,
        ParamPartFile = 900, // of the nine parts in steps of 100
        ParamPartColor = 1800,
        ParamPartIntensity = 2700,
    };
    static constexpr int32_t kPartCount = 9;

    explicit CEkMakeupDesc(const char* name);
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
