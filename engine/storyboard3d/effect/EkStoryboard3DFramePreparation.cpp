/*
 * Turns the effect's settings and the input and output frames into the frame state that the draws
 * of one render call work from. The canvas is recorded first and the frame marked as pass-through,
 * so each early return leaves something drawable. After that the description is loaded, a realtime
 * scene that is not ready goes to the preloader, and clip time becomes scene time. Transforms,
 * camera matrices and layer choice follow in that order, since each step reads what the one before
 * left behind. Only at the end is pass-through cleared and the source textures prepared.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DObjectParam.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

#include <climits>

namespace {

using Desc = CEkStoryboard3DDesc;

// Layers this faint are not drawn unless their blending or the depth
// buffer still makes them count.
constexpr float kInvisibleOpacity = 0.001f;
// Multiply and modes from 6 up keep a layer in selectLayers whatever its opacity: at opacity 0,
// mode 6 is kept, while mode 5 is dropped unless the depth test is on.
constexpr int32_t kMultiplyBlending = 1;
constexpr int32_t kFirstSpecialBlending = 6;

// The effect's duration in scene milliseconds; -1 when its end is unknown.
double effectDuration(IEkEffectSettings* settings)
{
    // The preset INT64_MIN marks a time that GetTimes did not fill in, so it can be told from a
    // real time of 0.
    int64_t current = INT64_MIN, start = INT64_MIN, end = INT64_MIN;
    settings->GetTimes(&current, &start, &end);
    if (end == INT64_MIN || start == INT64_MIN)
        return -1.0;
    // The difference is taken in integers before the conversion, so large absolute times lose no
    // precision. A span of 5,000,000 gives 5000.0 scene milliseconds.
    return double(end - start) * 0.001;
}

// Returns the raw geometry and writes the scaled bounds through `bounds`. Both come from the same
// three values, so the two records of a frame agree.
SEkStoryboard3DFrameGeometry geometryOf(IEkVideoFrame* video, SEkRect& bounds)
{
    SEkStoryboard3DFrameGeometry geometry;
    video->GetImagePosition(&geometry.rect);
    video->GetPixelAspectRatio(&geometry.pixelAspectRatio);
    video->GetProxyScale(&geometry.proxyScale);
    bounds = EkVideoFrameRectToScaledBounds(geometry.rect, geometry.pixelAspectRatio,
                                            geometry.proxyScale);
    return geometry;
}

// A missing input or output leaves its part of the state at the defaults. Only the first input is
// measured, even when a transition passes two.
void recordFrames(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                  SEkStoryboard3DFrameState& frame)
{
    if (count > 0 && inputs && inputs[0])
        frame.inputFrame = geometryOf(inputs[0], frame.inputBounds);
    if (output) {
        frame.outputFrame = geometryOf(output, frame.outputBounds);
        frame.outputFormat = output->GetPixelFormat();
        frame.colorBufferSlot = frame.outputFormat == EK_PIXFMT_TEXTURE_RGBA16F ? 1 : 0;
    }
}

// The canvas is y-up, so the height is top minus bottom. Bounds of 1920 by 1080 give about 1.78; a
// zero height gives 1 instead of a division by zero.
float outputAspect(const SEkStoryboard3DFrameState& frame)
{
    const float width = frame.outputBounds.right - frame.outputBounds.left;
    const float height = frame.outputBounds.top - frame.outputBounds.bottom;
    return height != 0.0f ? width / height : 1.0f;
}

// The 16 floats of a column-major matrix parameter; false unless it holds
// exactly 16.
bool matrixParam(IEkEffectSettings* settings, int32_t id, CEkMatrix4x4& matrix)
{
    float values[16];
    // The size is checked before the read, so `values` is filled completely or not used. On
    // failure the caller's matrix keeps its value.
    if (settings->GetFloatArraySize(id) != 16 || !settings->GetFloatArrayRange(id, 0, 16, values))
        return false;
    // The transpose turns the parameter's column order into rows: values[12] ends up in row 0,
    // column 3, where the x translation belongs.
    matrix = CEkMatrix4x4(values).transposed();
    return true;
}

} // namespace

// A description file wins over the description string, which is read only when the file path is
// empty. Runs for each frame that has settings and a context; the duration passed on is -1 when
// the clip's end is unknown.
void CEkStoryboard3D::loadDescription(IEkEffectSettings* settings,
                                      CEkStoryboard3DEffectContext* context, bool transition)
{
    const CEkString file = settings->GetStringVal(Desc::ParamDescriptionFile);
    const bool clearCache = settings->GetBooleanVal(Desc::ParamClearCacheOnLoad);
    const double duration = effectDuration(settings);
    if (!file.isEmpty())
        context->loadDescriptionFile(m_sceneRegistry, file, duration, transition, clearCache);
    else
        context->loadDescriptionString(m_sceneRegistry,
                                       settings->GetStringVal(Desc::ParamDescriptionString),
                                       duration, transition, clearCache);
}

// An empty result means that source paths are used as they stand. Otherwise the folder set in the
// settings comes before the description's own, and a slash is added so that names can simply be
// appended: "res" becomes "res/".
CEkString CEkStoryboard3D::resourceFolderOf(IEkEffectSettings* settings,
                                            const CEkStoryboard3DEffectContext* context) const
{
    if (!context || settings->GetBooleanVal(Desc::ParamAbsoluteResourcePath))
        return CEkString();
    const CEkString folder = settings->GetStringVal(Desc::ParamResourceDir);
    if (!folder.isEmpty())
        return folder + CEkString("/");
    return context->descriptionFolder() + CEkString("/");
}

// Reports its result through `frame` alone: passThrough tells the caller whether there is a scene
// to draw. A negative renderFlag still loads the description or queues the context, but leaves the
// frame as pass-through.
void CEkStoryboard3D::prepareFrame(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                   IEkEffectSettings* settings,
                                   CEkStoryboard3DEffectContext* context, int32_t renderFlag,
                                   SEkStoryboard3DFrameState& frame)
{
    frame.renderContext = CXraContext::GetCurrentContext();
    // Must be known before the description is loaded and the time is mapped, as both depend on it.
    frame.isTransition = count == 2;
    recordFrames(inputs, count, output, frame);
    // Without a description to show, the frame is the input over the
    // background colour; it stays so until a scene has layers to draw.
    frame.passThrough = true;
    if (!context || !settings)
        return;
    // The cast gives null when the settings hold no variables or another kind of context. This has
    // to come before the transforms and opacities below, which are evaluated with these variables.
    context->setExpressionVariables(
        dynamic_cast<CEkExpressionVarCtx*>(settings->GetExpressionVarContext()));
    loadDescription(settings, context, frame.isTransition);
    // Comes after loadDescription, because the fallback folder is that of the description the
    // context holds.
    frame.resourceFolder = resourceFolderOf(settings, context);
    context->setResourceFolder(frame.resourceFolder);

    // Every context imports with this effect's device flags and built-in
    // models; one queued on the preloader is left alone while its worker
    // may read them.
    const bool queued = context->preloadState() == CEkStoryboard3DEffectContext::Queued;
    if (!queued)
        context->setRendererFlags(m_renderResources.capabilities().supportsUint32Indices,
                                  threadCheck(), &m_builtinModelHandles);
    // A realtime context does not wait for its import: the input is shown until the preloader is
    // done. Later frames come back here, and the Queued state keeps them from enqueueing the
    // context twice. Other contexts go on and ask for the scene within this call.
    if (context->isRealtime() && !context->isPreloaded()) {
        if (!queued)
            m_preloader->enqueue(context);
        return;
    }
    CEkStoryboard3DScene* scene = context->description();
    // An empty description (no height, camera or layer) shows the input
    // like a missing one rather than leaving the output undefined.
    if (renderFlag < 0 || !scene || scene->isInvalid())
        return;

    // The counted references keep these objects for as long as the frame state lives. They are set
    // before selectLayers, which reads texControlInfo and overrides no layer when it is null.
    frame.sceneAnimInfo.reset(EkStoryboard3DObjectParam<CEkStoryboard3DSceneAnimInfo>(
        settings, Desc::ParamSceneAnimInfo));
    frame.texControlInfo.reset(EkStoryboard3DObjectParam<CEkStoryboard3DSceneTexControlInfo>(
        settings, Desc::ParamSceneTexControlInfo));
    frame.materialInfo.reset(
        EkStoryboard3DObjectParam<CEkStoryboard3DMaterialInfo>(settings, Desc::ParamMaterialInfo));
    frame.textureInfo.reset(
        EkStoryboard3DObjectParam<CEkStoryboard3DTextureInfo>(settings, Desc::ParamTextureInfo));
    frame.boneOpInfo.reset(
        EkStoryboard3DObjectParam<CEkStoryboard3DBoneOpInfo>(settings, Desc::ParamBoneOpInfo));

    frame.sceneHeight = float(scene->sceneHeight);
    const bool viewerCamera = scene->viewFrom == CEkStoryboard3DScene::ViewerCamera;
    // With the depth test on, selectLayers keeps even fully transparent layers, so a viewer camera
    // also turns off the opacity cut.
    frame.depthTest = scene->zBuffer || viewerCamera;
    frame.multisample = scene->antiAliasing && !m_renderResources.capabilities().noMultisampling;

    int64_t current = INT64_MIN, start = INT64_MIN, end = INT64_MIN;
    settings->GetTimes(&current, &start, &end);
    // A filter stretches as the scene asks, a transition as its settings do.
    const bool stretch =
        frame.isTransition ? settings->GetBooleanVal(Desc::ParamStretchTime) : scene->stretch;
    SEkStoryboardTimeMapping mapping;
    // A failed mapping returns before any transform is touched, and the frame stays pass-through.
    if (!EkMapStoryboardTime(current, start, end, scene->durationMs, stretch, &mapping)) {
        ekCritical("Current time or start time is invalid!");
        return;
    }
    // Outputs in other formats keep the gain of 1.
    if (frame.outputFormat == EK_PIXFMT_TEXTURE_RGBA16F)
        frame.sdrGain = settings->GetSdrToHdrGain();
    frame.time = mapping.sceneTime;

    // The transforms must be current before setupCamera reads the camera's world transform, and
    // the matrices must be ready before selectLayers tests which layers are in view.
    scene->updateTransforms(frame.time, outputAspect(frame), context->expressionVariables());
    frame.camera = scene->viewCamera;
    setupCamera(frame, settings);
    frame.lights = scene->lights;
    selectLayers(frame, context, settings);
    // A viewer camera scene is drawn even with an empty layer list; any other scene falls back to
    // the input.
    if (frame.layers.empty() && !viewerCamera)
        return;
    frame.passThrough = false;
    prepareSourceTextures(inputs, frame, context);
}

// Fills frame.layers in scene order, which is the draw order. Controls from the settings are
// applied first, so they take part in deciding whether a layer is kept.
void CEkStoryboard3D::selectLayers(SEkStoryboard3DFrameState& frame,
                                   CEkStoryboard3DEffectContext* context,
                                   IEkEffectSettings* settings)
{
    static const CEkString kOpacity("opacity");
    CEkStoryboard3DScene* scene = context->description();
    const CEkStoryboard3DSceneTexControlInfo* controls = frame.texControlInfo.get();
    for (CEkStoryboard3DLayer* layer : scene->layers) {
        if (!layer->drawFront && !layer->drawBack)
            continue;
        // A layer without an internal effect counts as fully opaque.
        const float opacity = layer->internalEffect
                                  ? float(layer->internalEffect->getFloatParam(
                                        kOpacity, frame.time, context->expressionVariables()))
                                  : 1.0f;
        float factor = 1.0f;
        if (controls) {
            const auto control = controls->controls().find(layer->id);
            if (control != controls->controls().end()) {
                // The mode is written into the scene's own layer, not the frame state, and the
                // test below already uses it. The factor is noted by layer id for the draw, which
                // multiplies it into the opacity.
                layer->blendingMode = control->second.blendingMode;
                factor = control->second.opacityFactor;
                frame.opacityFactors[layer->id] = factor;
            }
        }
        // An opacity of 0.5 with a factor of 0.001 gives 0.0005, so a layer with normal blending
        // is dropped when there is no depth test.
        const bool kept = frame.depthTest || factor * opacity > kInvisibleOpacity ||
                          layer->blendingMode == kMultiplyBlending ||
                          layer->blendingMode >= kFirstSpecialBlending;
        if (!kept)
            continue;
        // An imported model adds its infos to the list itself, so it skips the view test made here
        // for other layers.
        if (layer->geometryType == CEkStoryboard3DLayer::ImportedModel) {
            updateSceneLayer(frame, context, layer, settings, frame.layers);
            continue;
        }
        // An info that is null or out of view is not moved into the list and goes away at the end
        // of this round.
        std::unique_ptr<CEkStoryboard3DLayerInfo> info = createLayerInfo(frame, context, layer);
        if (info && isLayerInView(frame, *info))
            frame.layers.push_back(std::move(info));
    }
}

// Sets projection, view and their product from the face parameters or the scene camera. With
// neither, all three are identity.
void CEkStoryboard3D::setupCamera(SEkStoryboard3DFrameState& frame, IEkEffectSettings* settings)
{
    static const CEkString kFovY("fovY");
    const float aspect = outputAspect(frame);
    frame.faceMode = settings->GetBooleanVal(Desc::ParamFaceMatrixMode);
    frame.projection.setToIdentity();
    frame.view.setToIdentity();
    if (frame.faceMode) {
        // Face mode does without the scene camera: the view stays identity and the face matrix
        // places the layers.
        frame.camera = nullptr;
        frame.projection.perspective(float(settings->GetFloatVal(Desc::ParamFaceFovY)), aspect,
                                     float(settings->GetFloatVal(Desc::ParamFaceNear)),
                                     float(settings->GetFloatVal(Desc::ParamFaceFar)));
        // Both matrices must be readable. If one is not, the face matrices keep their initial
        // values and the projection set above still holds.
        CEkMatrix4x4 adjustment, pose;
        if (matrixParam(settings, Desc::ParamFaceAdjustMatrix, adjustment) &&
            matrixParam(settings, Desc::ParamFacePoseMatrix, pose)) {
            frame.facePose = pose;
            if (settings->GetBooleanVal(Desc::ParamFacePoseOnly)) {
                frame.faceMatrix = pose;
            }
            else {
                frame.faceAdjustment = adjustment;
                // The adjustment acts on the layer first, then the pose moves the adjusted result.
                frame.faceMatrix = pose * adjustment;
            }
        }
        else {
            ekCritical("Wrong face matrices data!");
        }
    }
    else if (CEkStoryboard3DCamera* camera = frame.camera) {
        const float near = camera->nearPlane;
        const float far = camera->farPlane;
        // Mode 1 is orthographic and spans the full scene height: a height of 720 at 16:9 covers
        // -360 to 360 vertically and -640 to 640 horizontally.
        if (camera->projectionMode == 1) {
            const float halfHeight = frame.sceneHeight / 2.0f;
            frame.projection.ortho(-halfHeight * aspect, halfHeight * aspect, -halfHeight,
                                   halfHeight, near, far);
        }
        else {
            // The angle is evaluated at the frame's time but without expression variables; a
            // camera with no internal effect uses the fixed angle.
            const float fovY =
                camera->internalEffect
                    ? float(camera->internalEffect->getFloatParam(kFovY, frame.time, nullptr))
                    : 20.4079f;
            frame.projection.perspective(fovY, aspect, near, far);
        }
        float upX = 0.0f, upY = 1.0f, upZ = 0.0f;
        settings->GetPosition3DVal(Desc::ParamCameraUp, &upX, &upY, &upZ);
        const CEkMatrix4x4& world = camera->worldTransform;
        // The camera looks down its own negative z axis, so eye and target are the origin and a
        // point one unit ahead, both moved into the world. Subtracting the eye takes the
        // translation out of the up vector: for a camera moved to (0, 0, 10), up maps to (0, 1,
        // 10) and becomes (0, 1, 0) again.
        const CEkVector3D eye = world.map(CEkVector3D(0.0f, 0.0f, 0.0f));
        const CEkVector3D target = world.map(CEkVector3D(0.0f, 0.0f, -1.0f));
        const CEkVector3D up = world.map(CEkVector3D(upX, upY, upZ)) - eye;
        frame.view.lookAt(eye, target, up);
    }
    frame.viewProjection = frame.projection * frame.view;
}
