/*
 * Turns a makeup layer and the current face's frame state into parameter values for the pass that
 * draws the layer. The functions only write into the settings object they are given and keep
 * nothing between calls. Those for layers with a file write its path first, and those that take a
 * state pointer treat null as preloading and leave out what depends on a face. A layer's effect id
 * is matched to a part index, which then selects that part's texture info and intensity from the
 * state.
 */
#include "engine/effects/beauty/makeup/EkMakeupSubEffectSettings.h"

#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupFrameState.h"
#include "engine/effects/beauty/makeup/EkMakeupIntensity.h"
#include "engine/effects/beauty/makeup/EkMakeupPackagePath.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkWarpEffects.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"

#include <climits>
#include <cmath>

namespace {

using Sb3D = CEkStoryboard3DDesc;
using Warp = CEkGeneralWarpEffectDesc;

// The parameters of "local highlight" that the makeup effect sets.
enum EHighlightParam : int32_t {
    // Receives the state's pose matrix, not its model matrix, in EkSetHighlightSettings.
    HighlightModelMatrix = -1000,
    HighlightStrength = 100,
    HighlightFieldOfView = 200,
    HighlightFace = 300,
    HighlightExtraLayout = 400,
};

constexpr int32_t kWarpLandmarkLayout106 = 4;

// Only the effect time changes from frame to frame; the other two arguments are the same for every
// pass.
void setTimes(IEkEffectSettings* settings, const SEkMakeupFrameState& state)
{
    settings->SetTimes(state.effectTime, 0, INT64_MIN);
}

CEkString layerFile(const CEkMakeupEffectLayer& layer, const CEkString& source)
{
    return EkMakeupJoinPackagePath(layer.folder(), source);
}

// Returns the index into the state's textureInfos and partIntensities, or -1 for an id that is no
// known part. Callers must test for -1 before the cast to size_t, which would turn it into a huge
// index.
int32_t partOf(const CEkString& id)
{
    for (int32_t part = 0; part < kEkMakeupPartCount; ++part)
        if (id == CEkLatin1String(kEkMakeupPartNames[part]))
            return part;
    return -1;
}

// Face camera values shared by package and custom 3D layers.
void setFaceCamera(IEkEffectSettings* settings, const SEkMakeupFrameState* state)
{
    settings->SetBooleanVal(Sb3D::ParamDrawBackgroundImage, true);
    settings->SetBooleanVal(Sb3D::ParamFaceMatrixMode, true);
    // Without a face the instance is -1, and the return below leaves camera, matrices, landmarks
    // and times unset.
    settings->SetIntVal(Sb3D::ParamPhysicsInstance, state ? state->faceId : -1);
    if (!state)
        return;
    settings->SetFloatVal(Sb3D::ParamFaceFovY, state->fieldOfView);
    // Both matrices are handed over as 16 floats in their stored order, unlike the warp's, which
    // is transposed first.
    settings->SetFloatArray(Sb3D::ParamFaceAdjustMatrix, state->modelMatrix.constData(), 16);
    settings->SetFloatArray(Sb3D::ParamFacePoseMatrix, state->poseMatrix.constData(), 16);
    settings->SetArbDataVal(Sb3D::ParamFakeFaceLandmarks, state->faceLandmarks.get());
    settings->SetBooleanVal(Sb3D::ParamFacePoseOnly, true);
    setTimes(settings, *state);
}

// Red 0.8 at alpha 0.5 becomes 0.4, with alpha itself kept at 0.5.
SEkColor premultiplied(const SEkColor& color)
{
    return SEkColor{color.red * color.alpha, color.green * color.alpha, color.blue * color.alpha,
                    color.alpha};
}

// The part's texture info, the description's colour filling in for a part
// colour that the parameters left transparent.
void setTextureInfo(IEkEffectSettings* settings, const SEkMakeupFrameState& state,
                    const SEkMakeupEffect& effect, int32_t part)
{
    // The info object belongs to the frame state and is extended in place, so an entry added for
    // one layer is still there for the next layer of the same part. The search by key keeps that
    // second layer from adding a duplicate.
    CEkStoryboard3DTextureInfo* info = state.textureInfos[size_t(part)].get();
    if (!info)
        return;
    const CEkString prefix = CEkMakeup::colorKeyPrefix(part);
    bool known = false;
    for (const auto& entry : info->entries)
        known = known || entry.first == prefix;
    // A description colour whose alpha is practically zero adds no entry.
    if (!known && std::fabs(effect.textureColor.alpha) > kMakeupNoIntensity)
        info->entries.emplace_back(prefix, premultiplied(effect.textureColor));
    settings->SetArbDataVal(Sb3D::ParamTextureInfo, info);
}

void setMaterialInfo(IEkEffectSettings* settings, const CEkStoryboard3DMaterialInfo& materials,
                     float intensity)
{
    // The opacities are scaled in a copy because the layer is drawn again on later frames.
    // Multiplying its own values would compound: a factor of 0.5 would give 0.25 of the opacity on
    // the second frame.
    EkMakeupDataRef<CEkStoryboard3DMaterialInfo> scaled(new CEkStoryboard3DMaterialInfo());
    scaled->materials() = materials.materials();
    for (auto& model : scaled->materials())
        for (auto& material : model.second)
            material.second.opacity *= intensity;
    settings->SetArbDataVal(Sb3D::ParamMaterialInfo, scaled.get());
}

} // namespace

CEkString EkCustomMakeupScenePath(const CEkString& part)
{
    return CEkLatin1String(":/ar/makeup/") + part + CEkLatin1String(".xml");
}

void EkSetPackageLayerPreloadSettings(IEkEffectSettings* settings,
                                      const CEkMakeupEffectLayer& layer)
{
    // The casts rely on kind naming the layer's real class, so a new layer class needs its own
    // kind and case here.
    switch (layer.kind) {
    case CEkMakeupEffectLayer::Kind3D:
        EkSetPackage3DSettings(settings, nullptr,
                               static_cast<const CEkMakeupEffectLayer3D&>(layer));
        break;
    case CEkMakeupEffectLayer::Kind2D:
        // Written directly because EkSet2DSettings takes the state by reference and cannot be
        // called without one.
        settings->SetStringVal(
            CEkStoryboardDesc::ParamDescriptionFile,
            layerFile(layer, static_cast<const CEkMakeupEffectLayer2D&>(layer).source));
        break;
    case CEkMakeupEffectLayer::KindDistortion:
        EkSetDistortionSettings(settings, nullptr,
                                static_cast<const CEkMakeupEffectLayerDistortion&>(layer));
        break;
    // Kinds without a case set nothing; the highlight settings, for one, name no file to load
    // ahead.
    default:
        break;
    }
}

void EkSetPackage3DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                            const CEkMakeupEffectLayer3D& layer)
{
    settings->SetStringVal(Sb3D::ParamDescriptionFile, layerFile(layer, layer.source));
    setFaceCamera(settings, state);
    if (!state || !layer.effect)
        return;
    // An id that is no known part gets no texture info, but its materials are still set, with a
    // factor of 1. For a known part at intensity 0.6, a material opacity of 0.5 becomes 0.3.
    const int32_t part = partOf(layer.effect->id);
    if (part >= 0)
        setTextureInfo(settings, *state, *layer.effect, part);
    if (layer.materialInfo && !layer.materialInfo->materials().empty())
        setMaterialInfo(settings, *layer.materialInfo,
                        part >= 0 ? state->partIntensities[size_t(part)] : 1.0f);
}

void EkSet2DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState& state,
                     const CEkMakeupEffectLayer2D& layer)
{
    settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile, layerFile(layer, layer.source));
    // A layer with no effect, or with an unknown part, is drawn at full opacity.
    const int32_t part = layer.effect ? partOf(layer.effect->id) : -1;
    settings->SetFloatVal(CEkStoryboardDesc::ParamTrackOpacity,
                          part >= 0 ? state.partIntensities[size_t(part)] : 1.0f);
    setTimes(settings, state);
}

void EkSetDistortionSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                             const CEkMakeupEffectLayerDistortion& layer)
{
    settings->SetStringVal(Warp::ParamDescriptionFile, layerFile(layer, layer.source));
    if (!state)
        return;
    // The degree comes from the layer alone; no part intensity is applied to it here.
    settings->SetFloatVal(Warp::ParamWarpDegree, layer.intensity);
    settings->SetIntVal(EkWarpParams::ParamInputLandmarkType, kWarpLandmarkLayout106);
    // The transposed matrix is a temporary that lives until the end of this statement, so its data
    // pointer is valid for the call but must not be kept in a variable.
    settings->SetFloatArray(EkWarpParams::ParamFaceMatrices,
                            state->modelViewProjection.transposed().constData(), 16);
    const std::vector<float>& points = state->modelPoints[0];
    // The count passed is the number of floats, not of points.
    settings->SetFloatArray(EkWarpParams::ParamFacePoints, points.data(), int(points.size()));
    setTimes(settings, *state);
}

void EkSetHighlightSettings(IEkEffectSettings* settings, const SEkMakeupFrameState& state,
                            const CEkMakeupEffectLayerHighlight& layer)
{
    settings->SetFloatVal(HighlightStrength, layer.intensity);
    settings->SetFloatVal(HighlightFieldOfView, state.fieldOfView);
    settings->SetBooleanVal(HighlightExtraLayout, state.useExtraLayout);
    settings->SetFloatArray(HighlightModelMatrix, state.poseMatrix.constData(), 16);
    settings->SetArbDataVal(HighlightFace, state.faceLandmarks.get());
    setTimes(settings, state);
}

void EkSetCustomStoryboard3DSettings(IEkEffectSettings* settings, const SEkMakeupFrameState* state,
                                     const CEkCustomMakeupEffectLayer3D& layer)
{
    const SEkCustomMakeupEffect* effect = layer.effect;
    const CEkString part = effect ? effect->id : CEkString();
    settings->SetStringVal(Sb3D::ParamDescriptionFile, EkCustomMakeupScenePath(part));
    setFaceCamera(settings, state);
    // Without an effect only the scene path and the camera values are set.
    if (!effect)
        return;
    SEkSceneTexControl control;
    // The part name serves both as the slot and as the key under which the control is stored
    // below.
    control.slot = part;
    control.path = layer.texturePath;
    control.absolutePath = true;
    // The effect's colour wins unless its alpha is practically zero; then the layer's colour is
    // used.
    control.color =
        std::fabs(effect->color.alpha) <= kMakeupNoIntensity ? layer.color : effect->color;
    // Three strengths multiply: effect 0.8, layer 0.5 and state 0.5 give 0.2. When preloading, the
    // last factor is 1, so the control is set in that case too.
    control.opacityFactor = effect->intensity * layer.intensity * (state ? state->intensity : 1.0f);
    control.blendingMode = layer.extra;
    EkMakeupDataRef<CEkStoryboard3DSceneTexControlInfo> controls(
        new CEkStoryboard3DSceneTexControlInfo());
    controls->controls().emplace(part, control);
    settings->SetArbDataVal(Sb3D::ParamSceneTexControlInfo, controls.get());
}
