#include "engine/effects/beauty/avatar/EkCustomAvatar.h"

#include "engine/effects/beauty/avatar/EkCustomAvatarAlignmentInfo.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"

void CEkCustomAvatarDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (data)
        *data = id == ParamAlignmentInfo ? new CEkCustomAvatarAlignmentInfo() : nullptr;
}

EkResult CEkCustomAvatarDesc::createEffectContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = new CEkCustomAvatarContext(this);
    return EkOk;
}

void CEkCustomAvatarDesc::defineParameters()
{
    // Model files: face, body, hair, hat, glasses, eyeshadow, eyeliner,
    // eyebrow, blusher, lip, mustache, background.
    defineStringParam(ParamModelFile, EkFxStringFile, CEkString());
    defineStringParam(ParamModelFile + 50, EkFxStringFile, CEkString());
    for (int32_t slot = 0; slot < 10; ++slot)
        defineStringParam(200 + 100 * slot, EkFxStringFile, CEkString());
    for (int32_t slot = 0; slot < 10; ++slot)
        defineStringParam(ParamMaterialFile + 100 * slot, EkFxStringFile, CEkString());
    for (int32_t group = 0; group < 9; ++group)
        defineColorParam(ParamMaterialColor + 100 * group, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    for (int32_t shape = 0; shape < 3; ++shape)
        defineFloatParam(ParamNoseBridgeHeight + 100 * shape, 0.0, -1.0, 1.0);
    for (int32_t type = 0; type < 3; ++type)
        defineIntParam(ParamEyeType + 100 * type, 0, 0, 1000000);
    defineIntParam(ParamFaceIndex, -1, -1, 10000);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamExpressionWeights, nullptr);
    defineBooleanParam(ParamFaceTracking, false);
    defineBooleanParam(ParamBodyFixed, false);
    defineBooleanParam(ParamTransparent, false);
    defineIntParam(ParamOrientation, 0, 0, 3);
    defineFloatArrayParam(ParamFacePose);
}
