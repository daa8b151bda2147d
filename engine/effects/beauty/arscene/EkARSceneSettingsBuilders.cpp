// The settings an "ar scene" hands each dependent effect: its own values by
// parameter id, with the faces, poses and expression weights of the frame.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParamIds.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkFaceLandmarks2D.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"

#include <array>

namespace {

// Index i names expression weight i of a detected face.
const std::array<const char*, 58> kMorphTargetNames = {
    "avatar_eye_right_close", "avatar_eye_right_down", "avatar_eye_right_inward",
    "avatar_eye_right_outward", "avatar_eye_right_up", "avatar_eye_right_narrow",
    "avatar_eye_right_wide", "avatar_eye_left_close", "avatar_eye_left_down",
    "avatar_eye_left_inward", "avatar_eye_left_outward", "avatar_eye_left_up",
    "avatar_eye_left_narrow", "avatar_eye_left_wide", "avatar_jaw_forward", "avatar_jaw_right",
    "avatar_jaw_left", "avatar_jaw_open", "avatar_jaw_down", "avatar_mouth_close",
    "avatar_mouth_round", "avatar_mouth_pucker", "avatar_mouth_bulge",
    "avatar_mouth_both_lip_right", "avatar_mouth_both_lip_left", "avatar_mouth_right_corner_up",
    "avatar_mouth_left_corner_up", "avatar_mouth_right_corner_down",
    "avatar_mouth_left_corner_down", "avatar_mouth_right_corner_backward",
    "avatar_mouth_left_corner_backward", "avatar_mouth_right_corner_outward",
    "avatar_mouth_left_corner_outward", "avatar_mouth_corner_shrink",
    "avatar_mouth_lower_lip_inward", "avatar_mouth_upper_lip_inward",
    "avatar_mouth_lower_lip_outward", "avatar_mouth_upper_lip_outward",
    "avatar_mouth_lower_lip_right_up", "avatar_mouth_lower_lip_left_up",
    "avatar_mouth_lower_lip_right_down", "avatar_mouth_lower_lip_left_down",
    "avatar_mouth_upper_lip_right_up", "avatar_mouth_upper_lip_left_up", "avatar_mouth_lip_part",
    "avatar_eyebrow_right_outer_down", "avatar_eyebrow_left_outer_down",
    "avatar_eyebrow_both_inner_up", "avatar_eyebrow_both_inner_down",
    "avatar_eyebrow_right_outer_up", "avatar_eyebrow_left_outer_up", "avatar_cheek_both_outward",
    "avatar_cheek_right_up", "avatar_cheek_left_up", "avatar_nose_right_up", "avatar_nose_left_up",
    "avatar_nose_both_wide", "avatar_tongue_outward"};

// The object goes to the settings, which keep their own reference.
void handOver(IEkEffectSettings* settings, int32_t id, CEkFxArbitraryData* object)
{
    settings->SetArbDataVal(id, object);
    object->release();
}

void setMatrix(IEkEffectSettings* settings, int32_t id, const CEkMatrix4x4& matrix)
{
    // Passes the 16 values in the matrix's own storage order. A receiver that wants the other
    // order needs the matrix transposed beforehand, as cameraMatrix does.
    settings->SetFloatArray(id, matrix.constData(), 16);
}

void copyFloat(IEkEffectSettings* to, int32_t id, IEkEffectSettings* from, int32_t fromId)
{
    to->SetFloatVal(id, from->GetFloatVal(fromId));
}

void copyBool(IEkEffectSettings* to, int32_t id, IEkEffectSettings* from, int32_t fromId)
{
    to->SetBooleanVal(id, from->GetBooleanVal(fromId));
}

void copyString(IEkEffectSettings* to, int32_t id, IEkEffectSettings* from, int32_t fromId)
{
    to->SetStringVal(id, from->GetStringVal(fromId));
}

void copyColor(IEkEffectSettings* to, int32_t id, IEkEffectSettings* from, int32_t fromId)
{
    SEkColor color;
    from->GetColorVal(fromId, &color);
    to->SetColorVal(id, color);
}

// The 3-D points of a pose: 106 from its mesh, 134 from its extra info when asked for.
CEkStoryboard3DFakeFaceLandmarks* fakeFaceLandmarks(const SEkARSceneFacePose* pose, bool useExtraInfo)
{
    auto* landmarks = new CEkStoryboard3DFakeFaceLandmarks;
    // 318 floats are 106 points of x, y, z, and the 402 below are 134 points. Data of another size
    // is left out, so a receiver never gets a partial set. pose must not be null, and the caller
    // takes over the reference of the returned object.
    if (pose->fakeFaceMesh.size() == 318)
        landmarks->values(0) = pose->fakeFaceMesh;
    if (useExtraInfo && pose->extraInfo.size() == 402)
        landmarks->values(1) = pose->extraInfo;
    return landmarks;
}

// transpose(P V pose): the face's pose seen by the frame's camera.
CEkMatrix4x4 cameraMatrix(const SEkARSceneFrameState& state, const SEkARSceneFacePose& pose)
{
    CEkMatrix4x4 projection;
    // A frame height of 0 would divide by zero, so the aspect falls back to 1. A 1280 x 720 frame
    // gives about 1.78.
    projection.perspective(state.cameraFovy,
                           state.height() ? float(state.width()) / float(state.height()) : 1.0f,
                           0.1f, 100000.0f);
    CEkMatrix4x4 view;
    // The camera sits at the origin, looks along -z and has y up, so the pose alone decides where
    // the face appears.
    view.lookAt(CEkVector3D(0, 0, 0), CEkVector3D(0, 0, -1), CEkVector3D(0, 1, 0));
    return (projection * view * pose.poseMatrix).transposed();
}

// The face's camera matrix and 3-D points for the warps.
void setWarpFace(IEkEffectSettings* values, const SEkARSceneFrameState& state,
                 const SEkDetectedFace& face)
{
    const SEkARSceneFacePose* pose = state.facePose(face.id);
    // Without a pose both -100 and -110 stay unset, including the 3-D points, which would have no
    // matrix to go with them.
    if (!pose)
        return;
    setMatrix(values, -100, cameraMatrix(state, *pose));
    values->SetFloatArray(-110, face.landmarks3D.data(), int(face.landmarks3D.size()));
}

} // namespace

void CEkARScene::makeBeautySettings(const SEkARSceneFrameState& state, IEkEffectSettings** out)
{
    // The result goes to *out before the check, so the caller sees null on failure and owns the
    // settings otherwise. The other builders here follow the same pattern.
    IEkEffectSettings* values = *out = newDependentSettings(Beauty, &state);
    if (!values)
        return;
    IEkEffectSettings* ar = state.settings;
    // The ids of the two effects overlap without meaning the same: the scene's 700 goes to 400
    // here, while the 700 of values is filled from the scene's 1000 below.
    copyBool(values, 400, ar, 700);
    copyBool(values, 600, ar, 900);
    // The pairs read destination first, then source: {100, 400} copies the scene's 400 into
    // parameter 100.
    for (auto ids : {std::array<int32_t, 2>{100, 400}, {200, 500}, {300, 600}, {500, 800}})
        copyFloat(values, ids[0], ar, ids[1]);
    for (auto ids : {std::array<int32_t, 2>{700, 1000}, {800, 1100}, {900, 1200}})
        copyString(values, ids[0], ar, ids[1]);
    copyBool(values, 1000, ar, 1300);
    copyBool(values, 1100, ar, 1400);
}

// The plain values are copied whether or not there is a face; the landmarks follow only if each
// detected face has a pose. One face without a pose therefore withholds the landmarks of all.
void CEkARScene::makeAdvancedBeautySettings(const SEkARSceneFrameState& state,
                                            IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(AdvancedBeauty, &state);
    if (!values)
        return;
    IEkEffectSettings* ar = state.settings;
    for (auto ids : {std::array<int32_t, 2>{200, 4910}, {300, 4920}, {400, 4930}, {500, 4940},
                     {700, 4960}})
        copyFloat(values, ids[0], ar, ids[1]);
    copyString(values, 600, ar, 4950);
    copyString(values, 800, ar, 4970);
    // Parameter 100 stays unset, instead of holding an empty landmark object.
    if (state.detection.faces.empty())
        return;
    auto* landmarks = new CEkHumanMaskLandmarks;
    for (const SEkDetectedFace& face : state.detection.faces) {
        const SEkARSceneFacePose* pose = state.facePose(face.id);
        if (!pose) {
            landmarks->release(); // a face without a pose hands nothing over
            return;
        }
        // The sizes are 106 points in 2-D and 3-D (212 and 318), then 134 points (268 and 402).
        // Each list is filled on its own, so a face can be in both, in one or in neither, and the
        // same index in the two lists need not be the same face.
        if (face.landmarks.size() == 212 && face.landmarks3D.size() == 318)
            landmarks->landmarks(0).faces.push_back(
                {face.landmarks, face.landmarks3D, pose->poseMatrix});
        if (face.extraLandmarks.size() == 268 && face.extraLandmarks3D.size() == 402)
            landmarks->landmarks(1).faces.push_back(
                {face.extraLandmarks, face.extraLandmarks3D, pose->poseMatrix});
    }
    handOver(values, 100, landmarks);
}

void CEkARScene::makeSkinColorSettings(const SEkARSceneFrameState& state, IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(SkinColor, &state);
    if (!values || state.detection.faces.empty())
        return;
    // Only the first detected face is used. If it has no pose or not exactly 106 points, the
    // settings go out bare, even when a later face would do.
    const SEkDetectedFace& face = state.detection.faces.front();
    if (!state.facePose(face.id) || face.landmarks.size() != 212)
        return;
    auto* points = new CEkFaceLandmarks2D;
    // Steps over x, y pairs: i runs 0, 2, ... 210 and gives 106 points.
    for (size_t i = 0; i < face.landmarks.size(); i += 2)
        points->landmarks().push_back({face.landmarks[i], face.landmarks[i + 1]});
    handOver(values, 100, points);
    IEkEffectSettings* ar = state.settings;
    values->SetIntVal(200, ar->GetIntVal(4500));
    copyFloat(values, 300, ar, 4400);
    // The request is taken only here, after the early returns, so a frame without a usable face
    // leaves it for a later one.
    values->SetBooleanVal(400, state.context && state.context->takeSkinColorResetRequest());
    values->SetMenuVal(500, ar->GetMenuVal(4700));
    copyBool(values, 600, ar, 4800);
}

// state may be null, and the caller then gets settings with none of the values below. A negative
// faceId means no face: the scene's values are still copied, but the matrices and points are left
// out.
void CEkARScene::makeMakeupSettings(const SEkARSceneFrameState* state, int32_t faceId,
                                    IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(Makeup, state);
    if (!values || !state)
        return;
    IEkEffectSettings* ar = state->settings;
    copyFloat(values, 300, ar, 11500);
    values->SetIntVal(200, ar->GetIntVal(11400));
    // The object read from the scene's settings comes with a reference, which handOver gives back
    // after storing it. An unset parameter leaves custom null, and 100 stays unset too.
    CEkFxArbitraryData* custom = nullptr;
    ar->GetArbDataVal(11300, &custom);
    if (custom)
        handOver(values, 100, custom);
    // The ids move in step by 100: 11600 goes to 800, and so on up to 12500 to 1700.
    for (int32_t j = 0; j < 10; ++j)
        copyString(values, 800 + 100 * j, ar, 11600 + 100 * j);
    // Colours and their floats share the index j: 13600 to 14400 become 1800 to 2600, and 14500 to
    // 15300 become 2700 to 3500.
    for (int32_t j = 0; j < 9; ++j) {
        copyColor(values, 1800 + 100 * j, ar, 13600 + 100 * j);
        copyFloat(values, 2700 + 100 * j, ar, 14500 + 100 * j);
    }
    values->SetIntVal(400, faceId);
    values->SetFloatVal(500, state->cameraFovy);
    // The sign is tested before the cast, since -1 as an unsigned id would turn into 4294967295
    // and could be looked up as a face.
    if (const SEkARSceneFacePose* pose = faceId < 0 ? nullptr : state->facePose(uint32_t(faceId))) {
        setMatrix(values, -1000, pose->modelMatrix);
        setMatrix(values, -1100, pose->poseMatrix);
        handOver(values, 600, fakeFaceLandmarks(pose, state->useFaceExtraInfo));
        values->SetBooleanVal(700, state->useFaceExtraInfo);
    }
}

// Copies degree, strategy and description for each shape, then adds this one face's camera matrix
// and points. Since the settings describe a single face, several faces take several settings and a
// chain of draws.
void CEkARScene::makeShapeWarpSettings(const SEkARSceneFrameState& state,
                                       const SEkDetectedFace& face, IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(SpecificWarp, &state);
    if (!values)
        return;
    IEkEffectSettings* ar = state.settings;
    // Both effects number a shape's parameters through helper functions, so a shape index must
    // mean the same shape on both sides.
    for (int32_t shape = 0; shape < kEkARSceneWarpShapeCount; ++shape) {
        copyFloat(values, EkSpecificWarpDegreeId(shape), ar, EkARSceneWarpDegreeId(shape));
        values->SetIntVal(EkSpecificWarpStrategyId(shape), ar->GetIntVal(EkARSceneWarpStrategyId(shape)));
        copyString(values, EkSpecificWarpDescriptionId(shape), ar, EkARSceneWarpDescriptionId(shape));
    }
    values->SetIntVal(110, 4);
    values->SetIntVal(120, 4);
    values->SetBooleanVal(130, state.beautyShape);
    setWarpFace(values, state, face);
}

// A null state yields settings without values. Otherwise they hold the warp file, the scene's 3300
// value and the face data of setWarpFace, which is absent for a face without a pose.
void CEkARScene::makeDistortionSettings(const CEkARSceneEffect& effect,
                                        const SEkARSceneFrameState* state,
                                        const SEkDetectedFace& face, bool noCache,
                                        IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(GeneralWarp, state);
    if (!values || !state)
        return;
    copyFloat(values, 120, state->settings, 3300);
    // The kind is checked before the cast, as only a distortion effect has this source. Other
    // kinds give an empty name, so the path below is the scene directory alone.
    const CEkString source = effect.kind == EkSceneEffectDistortion
                                 ? static_cast<const CEkARSceneEffectDistortion&>(effect).source
                                 : CEkString();
    values->SetStringVal(130, state->sceneDirectory + source);
    values->SetIntVal(110, 4);
    values->SetBooleanVal(160, noCache);
    setWarpFace(values, *state, face);
}

// Copies the avatar's model files, material files, colours and weights, then adds the face's pose
// and expression. With a null state nothing is copied, and with a negative faceId the pose and
// expression are left out.
void CEkARScene::makeCustomAvatarSettings(const SEkARSceneFrameState* state, int32_t faceId,
                                          IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(CustomAvatar, state);
    if (!values || !state)
        return;
    IEkEffectSettings* ar = state->settings;
    copyBool(values, 4100, ar, 5200);
    copyBool(values, 4200, ar, 5300);
    copyBool(values, 4300, ar, 5400);
    values->SetIntVal(4400, state->rotationIndex);
    // Model files 100, 150, 200, 300 ... 1100; material files 1200 ... 2100;
    // colours 2200 (skin) ... 3000.
    int32_t material = 1200;
    for (size_t slot = 0; slot < std::size(kEkARSceneAvatarSlots); ++slot) {
        const SEkARSceneAvatarSlotIds& ids = kEkARSceneAvatarSlots[slot];
        // Slot 1 was given the id between two hundreds, so the general rule starts at slot 2:
        // slots 0, 1, 2, 3 give 100, 150, 200, 300.
        const int32_t model = slot == 0 ? 100 : slot == 1 ? 150 : int32_t(100 * slot);
        copyString(values, model, ar, ids.modelFile);
        if (ids.materialFile) {
            // material advances only for slots that have a material file, so its ids follow the
            // count of such slots and not the slot index. If slots 0 and 2 have one and slot 1
            // does not, slot 2 gets 1300. Adding a material to a slot shifts the ids of the later
            // ones.
            copyString(values, material, ar, ids.materialFile);
            material += 100;
        }
    }
    for (int32_t i = 0; i <= 8; ++i)
        copyColor(values, 2200 + 100 * i, ar, kEkARSceneAvatarSkinColor + 100 * i);
    copyFloat(values, 3100, ar, 10700);
    copyFloat(values, 3200, ar, 10800);
    copyFloat(values, 3300, ar, 10900);
    values->SetIntVal(3400, ar->GetIntVal(11000));
    values->SetIntVal(3500, ar->GetIntVal(11100));
    values->SetIntVal(3600, ar->GetIntVal(11200));
    values->SetIntVal(3700, faceId);
    values->SetFloatVal(3800, state->cameraFovy);
    if (const SEkARSceneFacePose* pose = faceId < 0 ? nullptr : state->facePose(uint32_t(faceId))) {
        // Here -1000 carries the pose matrix, whereas the makeup and 3-D settings use -1000 for a
        // model matrix and -1100 for the pose.
        setMatrix(values, -1000, pose->poseMatrix);
        CEkFxArbitraryData* morphing = nullptr;
        makeMorphingInfo(&morphing, faceId, *state);
        // makeMorphingInfo sets the pointer whether or not the face is found, so there is no null
        // check.
        handOver(values, 3900, morphing);
    }
}

// Fills in stages, as far as the arguments allow: the source file needs a 3-D effect, the
// morphing, animations and camera need a state, and the matrices need a pose for the target.
// Settings that lack the later stages are still handed out.
void CEkARScene::make3DEffectSettings(const CEkARSceneDescription* description,
                                      const CEkARSceneEffect& effect,
                                      const SEkARSceneFrameState* state, int32_t targetId,
                                      const CEkString& sceneDirectory, IEkEffectSettings** out)
{
    IEkEffectSettings* values = *out = newDependentSettings(Storyboard3D, state);
    // For an effect of another kind the new settings are returned empty, not null, and the cast
    // below is not reached.
    if (!values || effect.kind != EkSceneEffect3D)
        return;
    const auto& effect3D = static_cast<const CEkARSceneEffect3D&>(effect);
    values->SetStringVal(100, sceneDirectory + effect3D.source);
    values->SetBooleanVal(250, true);
    if (!state)
        return;
    // Expression weights go only to scenes described as avatars. If the target matches no detected
    // face, the object is handed over with no weights.
    if (description && description->avatar) {
        CEkFxArbitraryData* morphing = nullptr;
        makeMorphingInfo(&morphing, targetId, *state);
        handOver(values, 1500, morphing);
    }
    if (state->context) {
        const SEkARSceneAnimationList* animations =
            state->context->triggerStates().animationStates(&effect, targetId);
        // An empty selection is not handed over, so parameter 500 is set only when the triggers
        // chose at least one animation.
        if (animations && !animations->empty()) {
            auto* info = new CEkStoryboard3DSceneAnimInfo;
            for (const SEkARSceneAnimationState& animation : *animations)
                info->selections().push_back(
                    {animation.objectName, animation.animationName, animation.startOffset});
            handOver(values, 500, info);
        }
    }
    values->SetBooleanVal(1000, true);
    values->SetIntVal(1050, targetId);
    values->SetFloatVal(1100, state->cameraFovy);
    values->SetFloatVal(1110, effect3D.targetCameraNearPlane);
    values->SetFloatVal(1120, effect3D.targetCameraFarPlane);
    // A hand without a pose keeps its id and camera values but gets no matrices.
    if (effect3D.targetType == EkTargetHumanHand) {
        if (const SEkARSceneHandPose* pose = state->handPose(uint32_t(targetId))) {
            setMatrix(values, -1000, pose->modelMatrix);
            setMatrix(values, -1100, pose->poseMatrix);
        }
    } else if (effect3D.targetType == EkTargetHumanFace) {
        const SEkARSceneFacePose* pose = state->facePose(uint32_t(targetId));
        // Returning here leaves out the fake face as well, since it too is of no use without the
        // pose.
        if (!pose)
            return;
        // Exact matching replaces only the model matrix; the choice for -1100 below is made
        // independently of it.
        setMatrix(values, -1000,
                  effect3D.accurateFaceMatching ? pose->matchedModelMatrix : pose->modelMatrix);
        // With noPoseRot the scene follows where the head is but not how it is turned.
        setMatrix(values, -1100, effect3D.noPoseRot ? pose->translationMatrix : pose->poseMatrix);
        // Whether the points are needed is a property of the frame state, so they can be handed
        // over for an effect that has no fake face of its own.
        if (state->needsFakeFaceMesh)
            handOver(values, 1350, fakeFaceLandmarks(pose, state->useFaceExtraInfo));
        if (effect3D.fakeFace) {
            values->SetBooleanVal(1200, true);
            // An unset texture leaves 1300 alone, so an empty string does not override what the
            // settings hold.
            if (!effect3D.fakeFaceTexture.isEmpty())
                values->SetStringVal(1300, effect3D.fakeFaceTexture);
        }
    }
}

// Makes a new object whose reference the caller must give back, which the callers here do through
// handOver. It is made even when no face matches and then has no weights.
void CEkARScene::makeMorphingInfo(CEkFxArbitraryData** out, int32_t faceId,
                                  const SEkARSceneFrameState& state) const
{
    auto* morphing = new CEkStoryboard3DMorphingInfo;
    *out = morphing;
    for (const SEkDetectedFace& face : state.detection.faces) {
        // Both ids are widened to 64 bits so that -1 matches no face; compared as 32-bit values it
        // would equal the id 4294967295.
        if (int64_t(face.id) != int64_t(faceId))
            continue;
        // Index i serves both the name table and eeValues, so eeValues must hold at least 58
        // values in the table's order. Weights below 0.01 are left out to keep the map small:
        // 0.005 is dropped, 0.01 is kept.
        for (size_t i = 0; i < kMorphTargetNames.size(); ++i)
            if (face.eeValues[i] >= 0.01f)
                morphing->weights()[CEkByteArray(kMorphTargetNames[i])] = face.eeValues[i];
    }
}

// Draws the avatar once per visible face, each over the previous result and all with the same
// sub-context. Target and destination are one frame, so the chain's fallback lands there too: even
// when the answer is EkErrOutOfMemory, a copy of the source has been attempted into destination.
EkResult CEkARScene::renderCustomAvatarFaces(const SEkARSceneFrameState& state,
                                             const CEkARSceneEffect& effect,
                                             IEkVideoFrame* source, IEkVideoFrame* destination)
{
    const EkARSceneSubContextList* contexts =
        state.context ? state.context->kindSubContexts(3) : nullptr;
    // With nothing to draw with, the source is passed on and the copy's own answer is returned.
    if (!contexts || contexts->empty() || !m_dependents[CustomAvatar])
        return copyFrame(source, destination);
    const ChainDraws draws =
        visibleFaceDraws(state, effect, [&](const SEkDetectedFace& face, IEkEffectSettings** out) {
            makeCustomAvatarSettings(&state, int32_t(face.id), out);
        });
    // Without the region blend of regional effects the avatar covers the frame.
    return renderPerTargetChain(state, CustomAvatar, contexts->front(), draws, source, destination,
                                destination)
               ? EkOk
               : EkErrOutOfMemory;
}
