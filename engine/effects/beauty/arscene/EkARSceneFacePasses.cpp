// The passes that draw face-driven dependents: beauty, makeup, distortion,
// skin colour, shape beautification and the custom avatar.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneContextInterface.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceOnlyPolygon.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"

namespace {

// Returned when the beauty settings could not be made or the intermediate frame could not be
// allocated.
constexpr EkResult kMissingSettingsOrFrame = EkResult(0x86666002);
// Returned by face-only beauty when no region came out. That covers a failed beauty render, no
// face, a first face without a pose record and unusable landmarks.
constexpr EkResult kNoFaceMask = EkResult(0x86666fff);
constexpr float kFaceOnlyFeatherWidth = 200.0f;

// Only the first sub-context of a list is used. A null list and an empty list both give null,
// which the passes below answer by copying the source.
IEkEffectContext* firstContext(const EkARSceneSubContextList* contexts)
{
    return contexts && !contexts->empty() ? contexts->front() : nullptr;
}

} // namespace

// Fills the destination even when beauty cannot be drawn, by copying the source. The failure code
// is still returned after the copy, so a failed result does not mean that the destination was left
// unwritten.
EkResult CEkARScene::renderBeautyPass(const SEkARSceneFrameState& state, IEkVideoFrame* source,
                                      IEkVideoFrame* destination)
{
    SEkCountedHolder<IEkEffectSettings> values;
    makeBeautySettings(state, &values.object);
    if (!values.object) {
        copyFrame(source, destination);
        return kMissingSettingsOrFrame;
    }
    // The same settings serve both routes; the face-only route does its own rendering and its own
    // fallback copies.
    if (state.beautyFaceOnly)
        return renderFaceOnlyBeauty(state, values.object, source, destination);
    IEkVideoFrame* inputs[] = {source};
    const EkResult rendered = m_dependents[Beauty]->Render(inputs, 1, destination, values.object,
                                                           nullptr, 0);
    if (EkFailed(rendered))
        copyFrame(source, destination);
    return rendered;
}

// Beautifies the whole frame into an intermediate frame, then mixes that with the untouched source
// through a feathered mask of the first face's region. Further faces add nothing to the mask.
EkResult CEkARScene::renderFaceOnlyBeauty(const SEkARSceneFrameState& state,
                                          IEkEffectSettings* settings, IEkVideoFrame* source,
                                          IEkVideoFrame* destination)
{
    SEkCountedHolder<IEkVideoFrame> beautified;
    if (EkFailed(allocateFrameLike(state, &beautified.object))) {
        copyFrame(source, destination);
        return kMissingSettingsOrFrame;
    }
    IEkVideoFrame* inputs[] = {source};
    std::vector<float> polygon;
    // The render comes first in the condition, so it runs even when no face was found. The pose is
    // only tested for presence; the region itself comes from the landmarks.
    if (EkSucceeded(m_dependents[Beauty]->Render(inputs, 1, beautified.object, settings, nullptr,
                                                 0)) &&
        !state.detection.faces.empty() && state.facePose(state.detection.faces.front().id))
        polygon = EkARSceneFaceOnlyPolygon(state.detection.faces.front().landmarks,
                                           float(state.width()), float(state.height()));
    // One test catches all the failures above, because the polygon stays empty unless each
    // condition held and the landmarks gave finite points.
    if (polygon.empty()) {
        copyFrame(source, destination);
        return kNoFaceMask;
    }
    blendThroughRegionMask(state, polygon, kFaceOnlyFeatherWidth, source, beautified.object,
                           destination);
    return EkOk;
}

// Gathers one draw per face that visibleFaceDraws lets through and runs them as a chain from
// source to destination. Without a face or a makeup sub-context the picture passes through
// unchanged.
void CEkARScene::renderMakeupPass(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                  IEkVideoFrame* source, IEkVideoFrame* destination)
{
    IEkEffectContext* makeupContext =
        state.context ? firstContext(state.context->kindSubContexts(0)) : nullptr;
    if (state.detection.faces.empty() || !makeupContext) {
        copyFrame(source, destination);
        return;
    }
    const ChainDraws draws =
        visibleFaceDraws(state, effect, [&](const SEkDetectedFace& face, IEkEffectSettings** out) {
            makeMakeupSettings(&state, int32_t(face.id), out);
            // The builder may leave the settings null, so the time is set only when there is
            // something to set it on.
            if (*out)
                setEffectTime(effect, int32_t(face.id), state, *out);
        });
    renderSceneEffectChain(state, effect, Makeup, makeupContext, draws, source, destination);
}

// Works like the makeup pass, but takes its sub-context from the list kept for this particular
// effect instead of the list shared by a kind.
void CEkARScene::renderDistortionPass(const SEkARSceneFrameState& state,
                                      const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                      IEkVideoFrame* destination)
{
    IEkEffectContext* warpContext =
        state.context ? firstContext(state.context->sceneSubContexts(&effect)) : nullptr;
    if (state.detection.faces.empty() || !warpContext) {
        copyFrame(source, destination);
        return;
    }
    const ChainDraws draws =
        visibleFaceDraws(state, effect, [&](const SEkDetectedFace& face, IEkEffectSettings** out) {
            // The builder gets a temporary copy of the face, so changes to that argument do not
            // reach the frame state.
            makeDistortionSettings(effect, &state, SEkDetectedFace(face), state.noWarpInfoCache,
                                   out);
        });
    renderSceneEffectChain(state, effect, GeneralWarp, warpContext, draws, source, destination);
}

// Draws without a chain: the settings come from the frame state alone, and each render reads the
// source again, so results do not build up from face to face.
void CEkARScene::renderSkinColorPass(const SEkARSceneFrameState& state, IEkVideoFrame* source,
                                     IEkVideoFrame* destination)
{
    IEkEffectContext* skinContext =
        state.context ? firstContext(state.context->kindSubContexts(1)) : nullptr;
    if (state.detection.faces.empty() || !skinContext) {
        copyFrame(source, destination);
        return;
    }
    // Every face draws the whole frame from the source; the last draw stands.
    bool drawn = false;
    for (size_t i = 0; i < state.detection.faces.size(); ++i) {
        SEkCountedHolder<IEkEffectSettings> values;
        makeSkinColorSettings(state, &values.object);
        // A face without settings is passed over and leaves the outcome of the previous draw
        // standing.
        if (!values.object)
            continue;
        IEkVideoFrame* inputs[] = {source};
        // Assigned, not accumulated: if the first of two draws succeeds and the second fails, the
        // flag ends false and the source replaces whatever is in the destination.
        drawn = EkSucceeded(m_dependents[SkinColor]->Render(inputs, 1, destination, values.object,
                                                            skinContext, 0));
    }
    if (!drawn)
        copyFrame(source, destination);
}

// Warps the faces one after another with a context created for this call, where the other passes
// borrow theirs from the scene context.
void CEkARScene::renderShapeBeautificationPass(const SEkARSceneFrameState& state,
                                               IEkVideoFrame* source, IEkVideoFrame* destination)
{
    SEkCountedHolder<IEkEffectContext> warpContext;
    // The order matters: the dependent must be known to exist before it is asked for a context,
    // and a successful call must still have delivered one.
    if (state.detection.faces.empty() || !m_dependents[SpecificWarp] ||
        EkFailed(m_dependents[SpecificWarp]->CreateContext(false, &warpContext.object)) ||
        !warpContext.object) {
        copyFrame(source, destination);
        return;
    }
    // Every face, whatever the trigger states say.
    ChainDraws draws;
    for (const SEkDetectedFace& face : state.detection.faces) {
        IEkEffectSettings* values = nullptr;
        makeShapeWarpSettings(state, SEkDetectedFace(face), &values);
        // Null settings add no draw, so the chain can be shorter than the list of faces.
        if (values)
            draws.emplace_back(values);
    }
    renderPerTargetChain(state, SpecificWarp, warpContext.object, draws, source, destination,
                         destination);
}

// Tells the receiver whether the avatar is ready, then draws by one of two routes: per face while
// preview face tracking is on and faces were found, otherwise a single draw tied to no face.
void CEkARScene::renderCustomAvatarPass(const SEkARSceneFrameState& state,
                                        const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                        IEkVideoFrame* destination)
{
    if (state.context) {
        SEkCountedHolder<IEkARSceneFaceInfoReceiver> receiver;
        state.context->faceInfoReceiver(&receiver.object);
        // This happens before any early return, so the receiver hears the state even when nothing
        // is drawn afterwards.
        if (receiver.object)
            receiver.object->OnAvatarState(state.context->isCustomAvatarReady());
    }
    if (state.previewFaceTracking && !state.detection.faces.empty()) {
        renderCustomAvatarFaces(state, effect, source, destination);
        return;
    }
    IEkEffectContext* avatarContext =
        state.context ? firstContext(state.context->kindSubContexts(3)) : nullptr;
    SEkCountedHolder<IEkEffectSettings> values;
    // Without a sub-context no settings are made, so the null test below covers both cases. The id
    // -1 takes the place of a face id here and in the effect time.
    if (avatarContext)
        makeCustomAvatarSettings(&state, -1, &values.object);
    if (!values.object) {
        copyFrame(source, destination);
        return;
    }
    setEffectTime(effect, -1, state, values.object);
    IEkVideoFrame* inputs[] = {source};
    if (EkFailed(m_dependents[CustomAvatar]->Render(inputs, 1, destination, values.object,
                                                    avatarContext, 0)))
        copyFrame(source, destination);
}
