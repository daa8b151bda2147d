// The per-frame update of a layer that shows an imported model: the model
// is animated for the frame and every mesh it emits becomes a layer info.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DObjectParam.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

namespace {

using Desc = CEkStoryboard3DDesc;

// What the model's mesh callback works with during one update.
struct SEkStoryboard3DSceneDrawContext {
    SEkStoryboard3DFrameState* frameState = nullptr;
    CEkStoryboard3DEffectContext* effectContext = nullptr;
    CEkStoryboard3DLayer* sceneLayer = nullptr;
    // Filled in by chooseAnimation, which takes it by reference, before the model is updated.
    double animationTime = 0.0;
    bool skinningAvailable = false;
    // Borrowed pointers to the infos that this update created. They let the texture overrides
    // reach only this layer's meshes, since layerInfos may already hold those of other layers.
    std::vector<CEkStoryboard3DSceneLayerInfo*> added;
    std::vector<std::unique_ptr<CEkStoryboard3DLayerInfo>>* layerInfos = nullptr;
    // Stays null unless the model has landmark bones; landmarkPoint then answers null for every
    // request.
    CEkStoryboard3DCountedRef<CEkStoryboard3DFakeFaceLandmarks> landmarks;
};

constexpr uint32_t kTangentAttribute = 16;

// Called by the model's update for each mesh it emits. A request without a scene or mesh, or a
// mesh that gets no buffers, is skipped without stopping the others.
void addSceneMeshLayer(void* opaque, const SEkStoryboard3DMeshDrawRequest& request)
{
    auto* draw = static_cast<SEkStoryboard3DSceneDrawContext*>(opaque);
    if (!request.scene || !request.sceneMesh)
        return;
    // Tangents are asked for only when the material needs them, so other meshes do not carry the
    // extra vertex data.
    const uint32_t attributes = EkSceneMeshNeedsTangents(request.material) ? kTangentAttribute : 0;
    bool created = false;
    SEk3DVertexBufferDescriptor* gpuMesh = draw->effectContext->getMeshBuffers(
        *request.scene, *request.sceneMesh, draw->skinningAvailable, attributes, &created);
    if (!gpuMesh)
        return;
    // The buffers can come from an earlier frame, so the vertices are written again only when this
    // test asks for it; created tells new buffers from reused ones.
    if (EkSceneMeshNeedsVertexRefill(*gpuMesh, created))
        draw->effectContext->refreshMeshVertices(*gpuMesh, *request.scene, *request.sceneMesh);
    auto info = std::make_unique<CEkStoryboard3DSceneLayerInfo>(
        draw->sceneLayer, draw->frameState->time, request, *gpuMesh);
    // The raw pointer must be taken before the move below empties info. It stays valid afterwards,
    // because moving a unique_ptr does not move the object it owns, even when the vector grows.
    draw->added.push_back(info.get());
    draw->layerInfos->push_back(std::move(info));
}

// Gives the model the three floats of one landmark, or null when there is none. The pointer leads
// into the landmark object's own storage, so it is good only while draw holds that object.
const float* landmarkPoint(void* opaque, int32_t kind, int32_t index)
{
    auto* draw = static_cast<SEkStoryboard3DSceneDrawContext*>(opaque);
    const CEkStoryboard3DFakeFaceLandmarks* landmarks = draw->landmarks.get();
    if (!landmarks || kind < 0 || kind > 1 || index < 0)
        return nullptr;
    const std::vector<float>& points = landmarks->values(kind);
    // Checks that all three floats are present. With 9 floats, index 2 needs 2 * 3 + 3 = 9 and
    // passes, while index 3 needs 12 and gives null.
    if (size_t(index) * 3 + 3 > points.size())
        return nullptr;
    return points.data() + size_t(index) * 3;
}

// The animation of the layer and the time it has run, from the scene
// animation info; "[default]" at the scene time without an entry.
void chooseAnimation(const SEkStoryboard3DFrameState& frame, const CEkStoryboard3DLayer& layer,
                     CEkString& name, double& time)
{
    name = CEkString("[default]");
    time = frame.time;
    const CEkStoryboard3DSceneAnimInfo* info = frame.sceneAnimInfo.get();
    if (!info)
        return;
    // The first entry for the layer wins, and later ones for the same layer are not looked at.
    for (const SEkSceneAnimSelection& entry : info->selections()) {
        if (entry.object != layer.id)
            continue;
        name = entry.animation;
        // The entry's time is when the animation starts. At scene time 5000 with a start of 2000
        // it has run for 3000; with a start of 6000 the result of -1000 is logged and becomes 0.
        time -= double(entry.time);
        if (time < 0.0) {
            ekWarning("Animation time go backward!");
            time = 0.0;
        }
        return;
    }
}

// The diffuse texture the texture-control info gives the layer's meshes.
void applyTexControlPath(const SEkStoryboard3DFrameState& frame, const CEkStoryboard3DLayer& layer,
                         const std::vector<CEkStoryboard3DSceneLayerInfo*>& added)
{
    const CEkStoryboard3DSceneTexControlInfo* controls = frame.texControlInfo.get();
    if (!controls)
        return;
    const auto control = controls->controls().find(layer.id);
    if (control == controls->controls().end() || control->second.path.isEmpty())
        return;
    // The folder and the path are simply joined, with no separator added: "res/" and "a.png" give
    // "res/a.png".
    const CEkString path = control->second.absolutePath
                               ? control->second.path
                               : frame.resourceFolder + control->second.path;
    EkApplyUntexturedSceneTexture(added, path);
}

} // namespace

// Adds one info to out for each mesh the model emits this frame, and nothing when the model cannot
// be loaded.
void CEkStoryboard3D::updateSceneLayer(SEkStoryboard3DFrameState& frame,
                                       CEkStoryboard3DEffectContext* context,
                                       CEkStoryboard3DLayer* layer, IEkEffectSettings* settings,
                                       std::vector<std::unique_ptr<CEkStoryboard3DLayerInfo>>& out)
{
    if (!context || !layer)
        return;
    const SEkStoryboard3DCapabilities& caps = m_renderResources.capabilities();
    // A failed import is not cached: the next frame asks again.
    CEkStoryboard3DModel* model =
        context->getScene(layer->geometryEffect.get(), frame.resourceFolder,
                          caps.supportsUint32Indices, threadCheck());
    if (!model)
        return;

    SEkStoryboard3DSceneDrawContext draw;
    draw.frameState = &frame;
    draw.effectContext = context;
    draw.sceneLayer = layer;
    draw.skinningAvailable = caps.useUniformBuffers;
    draw.layerInfos = &out;
    // The landmarks must be in place before the update below, which reads them through
    // landmarkPoint.
    if (model->flags() & CEkStoryboard3DModel::LandmarkBones)
        draw.landmarks.reset(EkStoryboard3DObjectParam<CEkStoryboard3DFakeFaceLandmarks>(
            settings, Desc::ParamFakeFaceLandmarks));

    CEkString animation;
    chooseAnimation(frame, *layer, animation, draw.animationTime);
    // In face mode the layer's own transform applies first and the face's after it, so the model
    // is placed relative to the face.
    const CEkMatrix4x4 root =
        frame.faceMode ? frame.faceMatrix * layer->worldTransform : layer->worldTransform;
    CEkStoryboard3DMorphingInfo* morphing =
        model->hasMorphTargets() ? EkStoryboard3DObjectParam<CEkStoryboard3DMorphingInfo>(
                                       settings, Desc::ParamMorphingInfo)
                                 : nullptr;
    // The context keeps one state per model and instance number, so that the
    // swinging carries over from frame to frame; null for a model without
    // bone-physics definitions.
    SEkStoryboard3DPhysicsState* physics =
        settings->GetBooleanVal(Desc::ParamNoBonePhysics)
            ? nullptr
            : context->physicsState(*model, settings->GetIntVal(Desc::ParamPhysicsInstance));
    // Both times are passed, because the chosen animation may have started later than the scene.
    // The callbacks fill draw.added and out, so the texture overrides below have to come after
    // this call.
    model->update(&draw, root, animation, frame.time, draw.animationTime, physics, morphing,
                  frame.materialInfo.get(), frame.boneOpInfo.get(), landmarkPoint,
                  addSceneMeshLayer);

    // A model flagged as having no textures of its own takes the default diffuse image from the
    // settings, and the texture-control info is then not consulted.
    if (model->flags() & CEkStoryboard3DModel::NoModelTextures)
        EkApplyUntexturedSceneTexture(draw.added,
                                      frame.resourceFolder +
                                          settings->GetStringVal(Desc::ParamDefaultDiffuseImage));
    else
        applyTexControlPath(frame, *layer, draw.added);
}
