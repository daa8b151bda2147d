#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "ar scene": the composite face effect that runs beauty, face-shape warps,
// makeup, skin colour, a LUT, storyboards, particles and a custom avatar under
// a loaded scene description, whose context is a CEkARSceneContext.
class CEkARSceneDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamSceneId = 100,
        ParamDescriptionFile = 200,
        ParamBeautyShape = 1500,
        ParamSkinColorDistrict = 4700, // menu of 8
        ParamMakeupCustomInfo = 11300, // CEkMakeupEffectInfo
        ParamMakeupPartFile = 11600,   // compound, then nine parts, in steps of 100
        ParamMakeupPackageId = 12600,
        ParamMakeupColor = 13600, // nine parts from lip
        ParamMakeupIntensity = 14500,
    };
    explicit CEkARSceneDesc(const char* name);
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;

private:
    void defineSceneAndDetection();
    void defineBeauty();
    void defineFaceShape();
    void defineLutSkinColorAndAdvancedBeauty();
    void defineCustomAvatar();
    void defineMakeup();
};
