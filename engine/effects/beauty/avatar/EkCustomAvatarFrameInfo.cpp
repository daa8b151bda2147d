/*
 * Collects what one avatar frame needs from the effect settings, the output frame and the loaded
 * package into a single struct. collectFrameInfo first brings the context up to date, then copies
 * the plain values, and last creates the counted objects, which the struct's destructor gives
 * back. The bone operations are built in steps on one list: the face shape first, then, under face
 * tracking, the closing of the eyes and the turn of the neck.
 */
#include "engine/effects/beauty/avatar/EkCustomAvatarFrameInfo.h"
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"

#include "engine/effects/beauty/avatar/EkAvatarBoneOperations.h"
#include "engine/effects/beauty/avatar/EkAvatarMaterialColors.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <cmath>

namespace {

using Desc = CEkCustomAvatarDesc;

// The 16 pose values stored column after column; the identity when there
// are not 16 of them or one is not a number.
CEkMatrix4x4 facePoseOf(IEkEffectSettings* settings)
{
    float columns[16];
    if (settings->GetFloatArraySize(Desc::ParamFacePose) < 16 ||
        !settings->GetFloatArrayRange(Desc::ParamFacePose, 0, 16, columns))
        return CEkMatrix4x4();
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (!std::isfinite(columns[c * 4 + r]))
                return CEkMatrix4x4();
            // Turns columns into rows: value 12, the top of the last column (c = 3, r = 0), lands
            // at rows[3].
            rows[r * 4 + c] = columns[c * 4 + r];
        }
    return CEkMatrix4x4(rows);
}

} // namespace

// expressionWeights stays null without face tracking or with data of another type, and all three
// pointers are null when collectFrameInfo never ran, so each is checked.
SEkCustomAvatarFrameInfo::~SEkCustomAvatarFrameInfo()
{
    if (expressionWeights)
        expressionWeights->release();
    if (boneOperations)
        boneOperations->release();
    if (materialColors)
        materialColors->release();
}

void CEkCustomAvatar::collectFrameInfo(IEkVideoFrame* output, IEkEffectSettings* settings,
                                       CEkCustomAvatarContext* context,
                                       SEkCustomAvatarFrameInfo* info)
{
    bool changed = false;
    context->updateFromSettings(this, settings, &changed);
    // A new scene must not draw with the resources of the old one.
    if (changed && context->IsShared() && m_storyboard)
        m_storyboard->ReleaseCachedResources();
    info->context = context;
    output->GetImagePosition(&info->rect);
    output->GetPixelAspectRatio(&info->pixelAspectRatio);
    output->GetProxyScale(&info->proxyScale);
    int64_t start = 0, end = 0;
    settings->GetTimes(&info->effectTime, &start, &end);

    info->faceTracking = settings->GetBooleanVal(Desc::ParamFaceTracking);
    info->bodyFixed = settings->GetBooleanVal(Desc::ParamBodyFixed);
    info->transparent = settings->GetBooleanVal(Desc::ParamTransparent);
    info->orientation = settings->GetIntVal(Desc::ParamOrientation);
    info->up = EkAvatarUpDirection(info->orientation);
    info->faceIndex = settings->GetIntVal(Desc::ParamFaceIndex);
    info->fieldOfView = float(settings->GetFloatVal(Desc::ParamFieldOfView));
    info->alignment = m_package.alignment();
    info->facePose = facePoseOf(settings);

    SEkAvatarShapeValues shape;
    for (int32_t kind = 0; kind < 3; ++kind) {
        // The parameter ids of the three kinds lie 100 apart: kind 2 reads ParamNoseBridgeHeight +
        // 200 and ParamEyeType + 200.
        shape.floats[size_t(kind)] =
            float(settings->GetFloatVal(Desc::ParamNoseBridgeHeight + 100 * kind));
        shape.options[size_t(kind)] = settings->GetIntVal(Desc::ParamEyeType + 100 * kind);
    }
    // The pointers are overwritten without a release, so info must come in fresh, with all three
    // still null.
    info->boneOperations = new CEkStoryboard3DBoneOpInfo();
    EkBuildBoneOperations(m_package, shape, info->boneOperations);
    if (info->faceTracking) {
        CEkFxArbitraryData* data = nullptr;
        settings->GetArbDataVal(Desc::ParamExpressionWeights, &data);
        // A successful cast passes the reference in data on to info; data of another type is
        // released here, since the struct has no place for it.
        info->expressionWeights = dynamic_cast<CEkStoryboard3DMorphingInfo*>(data);
        if (data && !info->expressionWeights)
            data->release();
        // expressionWeights can still be null at this call.
        EkApplyEyeClosing(info->boneOperations, info->expressionWeights);
        if (info->bodyFixed && info->faceIndex >= 0)
            EkApplyNeckRotation(info->boneOperations, info->orientation, info->facePose);
    }

    info->materialColors = new CEkStoryboard3DTextureInfo();
    info->materialColors->mode = 1;
    EkCollectAvatarMaterialColors(settings, info->materialColors, &info->background);
}
