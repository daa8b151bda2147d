#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "storyboard3d": renders a 3D storyboard scene over one input (a filter)
// or two (a transition, driven by progress 300). Its contexts keep the
// description, models and preloaded pictures of one use. The engine effects
// behind the storyboard filters are its dependents: the filters of its
// image sources and its texture recolouring render through them.
class CEkStoryboard3DDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDescriptionFile = 100, // used instead of 125 when not empty
        ParamDescriptionString = 125,
        ParamResourceDir = 150,
        ParamBackgroundColor = 200,
        ParamDrawBackgroundImage = 250, // the first input as the background
        ParamProgress = 300,
        ParamStretchTime = 400,   // stretch the transition onto the scene duration
        ParamSceneAnimInfo = 500, // CEkStoryboard3DSceneAnimInfo
        ParamCameraUp = 600,      // in the camera's local space
        ParamFaceMatrixMode = 1000,
        ParamPhysicsInstance = 1050, // which bone-physics state of imported models
        ParamFaceFovY = 1100,        // degrees, in face-matrix mode
        ParamFaceNear = 1110,
        ParamFaceFar = 1120,
        ParamFaceAdjustMatrix = -1000, // 16 floats, column-major
        ParamFacePoseMatrix = -1100,   // 16 floats, column-major
        ParamFacePoseOnly = 1200,      // leave the adjustment matrix out
        ParamDefaultDiffuseImage = 1300,
        ParamFakeFaceLandmarks = 1350, // CEkStoryboard3DFakeFaceLandmarks
        ParamNoBonePhysics = 1400,
        ParamMorphingInfo = 1500,           // CEkStoryboard3DMorphingInfo
        ParamSceneTexControlInfo = 1600,    // CEkStoryboard3DSceneTexControlInfo
        ParamMaterialInfo = 1700,           // CEkStoryboard3DMaterialInfo
        ParamTextureInfo = 1800,            // CEkStoryboard3DTextureInfo
        ParamBoneOpInfo = 1900,             // CEkStoryboard3DBoneOpInfo
        ParamAbsoluteResourcePath = 2000,   // paths used as written
        ParamClearCacheOnLoad = 2100,       // else the caches are only trimmed
        ParamUpdateFbxCompanionFile = 2200, // not read by the effect
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x07; }
    int32_t getMinInputCount() override { return 1; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return ParamProgress; }
    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

    // A new empty object of the class the object parameter holds, with one
    // reference; null for any other id.
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    // A new CEkStoryboard3DEffectContext.
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
