// The chain that draws one dependent effect over several faces or hands,
// each over the previous one's result, and its regional variant.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"

// The fallback of the chain and region code: wherever a step cannot draw, this copy puts a picture
// into the frame that step was to fill. The answer is the copy's own.
EkResult CEkARScene::copyFrame(IEkVideoFrame* source, IEkVideoFrame* destination)
{
    return EkCopyGpuVideoFrame(source, destination, resourceManager());
}

bool CEkARScene::faceHidden(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                            uint32_t faceId)
{
    // Without a context there are no trigger states to ask, so no face is hidden.
    if (!state.context)
        return false;
    const SEkARSceneEffectState* switched =
        state.context->triggerStates().effectState(effect.name, int32_t(faceId));
    // An effect with no recorded state for this face is visible; only a state that says disabled
    // hides it.
    return switched && switched->disabled;
}

// Collects one settings object per visible face, in detection order, which becomes the drawing
// order of the chain. The list may come back empty, and renderPerTargetChain then copies the
// source.
CEkARScene::ChainDraws CEkARScene::visibleFaceDraws(
    const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
    const std::function<void(const SEkDetectedFace& face, IEkEffectSettings** out)>& make)
{
    ChainDraws draws;
    for (const SEkDetectedFace& face : state.detection.faces) {
        if (faceHidden(state, effect, face.id))
            continue;
        IEkEffectSettings* values = nullptr;
        make(face, &values);
        // make leaves null when no settings could be built; that face is skipped so that no null
        // reaches Render.
        if (values)
            draws.emplace_back(values);
    }
    return draws;
}

// Three draws run source, A, B, target, with A and B as intermediates. True means target holds the
// picture. False means an intermediate could not be allocated and destination, not target, has
// received the source; the two differ when the effect is regional.
bool CEkARScene::renderPerTargetChain(const SEkARSceneFrameState& state, Dependent which,
                                      IEkEffectContext* context, const ChainDraws& draws,
                                      IEkVideoFrame* source, IEkVideoFrame* target,
                                      IEkVideoFrame* destination)
{
    if (draws.empty() || !m_dependents[which]) {
        copyFrame(source, target);
        return true;
    }
    SEkCountedHolder<IEkVideoFrame> current;
    // The extra reference lets the loop release the source like any intermediate.
    source->AddRef();
    current.object = source;
    for (size_t i = 0; i < draws.size(); ++i) {
        SEkCountedHolder<IEkVideoFrame> next;
        if (i + 1 == draws.size()) {
            target->AddRef();
            next.object = target;
        } else if (EkFailed(allocateFrameLike(state, &next.object))) {
            // Goes to destination because a caller that draws into a separate effect frame skips
            // its blend on false and would otherwise leave destination unwritten.
            copyFrame(source, destination);
            return false;
        }
        IEkVideoFrame* inputs[] = {current.object};
        // A dependent that cannot draw must not leave a frame unwritten
        // behind a render that answers success.
        if (EkFailed(m_dependents[which]->Render(inputs, 1, next.object, draws[i].get(), context, 0)))
            copyFrame(current.object, next.object);
        // The link just read is dropped before the next one takes its place, so at most two
        // intermediates are held at a time.
        current.object->Release();
        current.object = next.take();
    }
    return true;
}

void CEkARScene::renderRegionally(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                  IEkVideoFrame* source, IEkVideoFrame* destination,
                                  const std::function<bool(IEkVideoFrame* target)>& draw)
{
    if (!effect.regional) {
        // The answer can be ignored here: target and destination are the same frame, so the
        // chain's fallback copy has already filled it.
        draw(destination);
        return;
    }
    SEkCountedHolder<IEkVideoFrame> effectFrame;
    if (EkFailed(allocateFrameLike(state, &effectFrame.object))) {
        copyFrame(source, destination);
        return;
    }
    // On false, draw has put the source into destination itself, and effectFrame holds nothing to
    // blend.
    if (draw(effectFrame.object))
        blendThroughRegionMask(state, effect.regions, effect.regionalFeatherWidth, source,
                               effectFrame.object, destination);
}

// The lambda hands the chain both frames: target, which renderRegionally picks, and the final
// destination, which the chain needs for its fallback.
void CEkARScene::renderSceneEffectChain(const SEkARSceneFrameState& state,
                                        const CEkARSceneEffect& effect, Dependent which,
                                        IEkEffectContext* context, const ChainDraws& draws,
                                        IEkVideoFrame* source, IEkVideoFrame* destination)
{
    renderRegionally(state, effect, source, destination, [&](IEkVideoFrame* target) {
        return renderPerTargetChain(state, which, context, draws, source, target, destination);
    });
}
