#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

void CEkStoryboard3DDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    if (names)
        *names = EkStoryboardFilterEngineEffectNames();
}

void CEkStoryboard3DDesc::defineParameters()
{
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescriptionString, EkFxStringText, CEkString());
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    defineColorParam(ParamBackgroundColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineBooleanParam(ParamDrawBackgroundImage, false);
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamStretchTime, false);
    defineObjectParam(ParamSceneAnimInfo, nullptr);
    definePosition3DParam(ParamCameraUp, 0.0f, 1.0f, 0.0f);
    defineBooleanParam(ParamFaceMatrixMode, false);
    defineIntParam(ParamPhysicsInstance, -1, -1, 10000);
    // At this field of view a camera 2000 units in front of a scene 720
    // units high sees exactly the scene's height.
    defineFloatParam(ParamFaceFovY, 20.4079, 1.0, 175.0);
    defineFloatParam(ParamFaceNear, 1.0, 1.0, 1000000.0);
    defineFloatParam(ParamFaceFar, 10000.0, 1.0, 1000000.0);
    defineFloatArrayParam(ParamFaceAdjustMatrix);
    defineFloatArrayParam(ParamFacePoseMatrix);
    defineBooleanParam(ParamFacePoseOnly, false);
    defineStringParam(ParamDefaultDiffuseImage, EkFxStringFile, CEkString());
    defineObjectParam(ParamFakeFaceLandmarks, nullptr);
    defineBooleanParam(ParamNoBonePhysics, false);
    defineObjectParam(ParamMorphingInfo, nullptr);
    defineObjectParam(ParamSceneTexControlInfo, nullptr);
    defineObjectParam(ParamMaterialInfo, nullptr);
    defineObjectParam(ParamTextureInfo, nullptr);
    defineObjectParam(ParamBoneOpInfo, nullptr);
    defineBooleanParam(ParamAbsoluteResourcePath, false);
    defineBooleanParam(ParamClearCacheOnLoad, true);
    defineBooleanParam(ParamUpdateFbxCompanionFile, false);
}

EkResult CEkStoryboard3DDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkStoryboard3DEffectContext(this);
    return EkOk;
}

void CEkStoryboard3DDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (!data)
        return;
    switch (id) {
    case ParamSceneAnimInfo:
        *data = new CEkStoryboard3DSceneAnimInfo();
        break;
    case ParamFakeFaceLandmarks:
        *data = new CEkStoryboard3DFakeFaceLandmarks();
        break;
    case ParamMorphingInfo:
        *data = new CEkStoryboard3DMorphingInfo();
        break;
    case ParamSceneTexControlInfo:
        *data = new CEkStoryboard3DSceneTexControlInfo();
        break;
    case ParamMaterialInfo:
        *data = new CEkStoryboard3DMaterialInfo();
        break;
    case ParamTextureInfo:
        *data = new CEkStoryboard3DTextureInfo();
        break;
    case ParamBoneOpInfo:
        *data = new CEkStoryboard3DBoneOpInfo();
        break;
    default:
        *data = nullptr;
        break;
    }
}
