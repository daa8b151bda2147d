// The passes of scene effects made of other engine scenes: 2-D storyboards,
// 3-D storyboards drawn once per face or hand, and particle systems.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParticleEmitters.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard3d/particles/EkParticleSystemEffectContext.h"

#include <vector>

namespace {

// Render-mode bit of the storyboard and particle effects: the output already
// holds the input and keeps it.
constexpr int32_t kDrawInPlace = 1;

// The ids a 3-D effect draws for, in result order; none for animal faces.
std::vector<uint32_t> targetIds(const SEkARSceneFrameState& state, int32_t targetType)
{
    // A target type other than human face or hand leaves the list empty, which makes
    // render3DEffect pass the picture through.
    std::vector<uint32_t> ids;
    if (targetType == EkTargetHumanFace)
        for (const SEkDetectedFace& face : state.detection.faces)
            ids.push_back(face.id);
    else if (targetType == EkTargetHumanHand)
        for (const SEkDetectedHand& hand : state.detection.hands)
            ids.push_back(hand.id);
    return ids;
}

// The particle face of a sub-context, with a reference, or null.
IEkParticleSystemEffectContext* particlesOf(IEkEffectContext* context)
{
    // QueryInterface hands out a counted reference, so the caller must release the result; the
    // callers here put it in a holder. A null context and one without the particle interface both
    // give null.
    IEkParticleSystemEffectContext* particles = nullptr;
    if (context && EkFailed(context->QueryInterface(EkIID_IEkParticleSystemEffectContext,
                                                    reinterpret_cast<void**>(&particles))))
        return nullptr;
    return particles;
}

// Draws the dependent with each context into the same target, in order:
// after the first, the target holds the picture and the earlier drawings,
// which stay. prepare(context) runs before each draw; a first draw that
// fails leaves a copy of the input (copy(input, target)).
template <typename Prepare, typename Copy>
void drawEachContext(IEkVideoEffect* dependent, const EkARSceneSubContextList& contexts,
                     IEkEffectSettings* settings, IEkVideoFrame* input, IEkVideoFrame* target,
                     Prepare prepare, Copy copy)
{
    // When input and target are one frame, the picture is there before the first draw, so even
    // that one is drawn in place. With separate frames and two contexts the modes are 0, then
    // kDrawInPlace.
    bool holdsPicture = input == target;
    for (IEkEffectContext* context : contexts) {
        prepare(context);
        IEkVideoFrame* inputs[] = {input};
        // A failed in-place draw gets no copy, since that would wipe the drawings of earlier
        // contexts from the target.
        if (EkFailed(dependent->Render(inputs, 1, target, settings, context,
                                       holdsPicture ? kDrawInPlace : 0)) &&
            !holdsPicture)
            copy(input, target);
        // Holds after a failure too, because the copy has then filled the target. With no contexts
        // at all nothing is written, so the callers rule out an empty list first.
        holdsPicture = true;
    }
}

} // namespace

// A pass may be asked to work in place; the picture is then already where it belongs.
void CEkARScene::copyUnlessSame(IEkVideoFrame* source, IEkVideoFrame* destination)
{
    if (source != destination)
        copyFrame(source, destination);
}

// A regional blend still reads the source as its base while it writes destination, so one frame
// cannot serve as both; a snapshot is taken in that case. The result is not counted for the
// caller: it is either source itself or the frame held through copy. Null means that no snapshot
// could be made.
IEkVideoFrame* CEkARScene::regionalPassInput(const SEkARSceneFrameState& state,
                                             const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                             IEkVideoFrame* destination, IEkVideoFrame** copy)
{
    if (!effect.regional || source != destination)
        return source;
    if (EkFailed(allocateFrameLike(state, copy)) || !*copy || EkFailed(copyFrame(source, *copy)))
        return nullptr;
    return *copy;
}

void CEkARScene::render2DEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                IEkVideoFrame* source, IEkVideoFrame* destination)
{
    const EkARSceneSubContextList* contexts =
        state.context ? state.context->sceneSubContexts(&effect) : nullptr;
    SEkCountedHolder<IEkEffectSettings> settings;
    // Settings are made only for a 2-D effect. For another kind they stay null and the check below
    // copies the picture, which is also what makes the cast to CEkARSceneEffect2D valid.
    if (contexts && effect.kind == EkSceneEffect2D)
        settings.object = newDependentSettings(Storyboard, &state);
    SEkCountedHolder<IEkVideoFrame> copy;
    IEkVideoFrame* input = regionalPassInput(state, effect, source, destination, &copy.object);
    if (!contexts || contexts->empty() || !settings.object || !input) {
        copyUnlessSame(source, destination);
        return;
    }
    const auto& effect2D = static_cast<const CEkARSceneEffect2D&>(effect);
    settings.object->SetStringVal(100, state.sceneDirectory + effect2D.source);
    settings.object->SetBooleanVal(300, effect2D.noBackground);
    setEffectTime(effect, -1, state, settings.object);
    // input, not source, is the base of the blend, because destination may be the same frame as
    // source.
    renderRegionally(state, effect, input, destination, [&](IEkVideoFrame* target) {
        drawEachContext(
            m_dependents[Storyboard], *contexts, settings.object, input, target,
            [](IEkEffectContext*) {},
            [this](IEkVideoFrame* from, IEkVideoFrame* to) { copyFrame(from, to); });
        // drawEachContext has filled the target by drawing or by copying, so the region blend can
        // go ahead.
        return true;
    });
}

// Builds one settings object per visible face or hand and chains the draws, each over the previous
// result. All of them use the effect's first sub-context; the settings alone tell the targets
// apart.
void CEkARScene::render3DEffect(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect,
                                IEkVideoFrame* source, IEkVideoFrame* destination)
{
    const EkARSceneSubContextList* contexts =
        state.context ? state.context->sceneSubContexts(&effect) : nullptr;
    const std::vector<uint32_t> ids = targetIds(state, effect.targetObjectType());
    if (ids.empty() || !contexts || contexts->empty()) {
        copyUnlessSame(source, destination);
        return;
    }
    ChainDraws draws;
    for (uint32_t id : ids) {
        if (faceHidden(state, effect, id))
            continue;
        IEkEffectSettings* settings = nullptr;
        make3DEffectSettings(state.context->description(), effect, &state, int32_t(id),
                             state.sceneDirectory, &settings);
        if (!settings)
            continue;
        // draws owns the settings from here on; the raw pointer stays valid for setting the time
        // below.
        draws.emplace_back(settings);
        setEffectTime(effect, int32_t(id), state, settings);
    }
    // If all targets turned out hidden, draws is empty and the chain copies the source.
    renderSceneEffectChain(state, effect, Storyboard3D, contexts->front(), draws, source,
                           destination);
}

// Goes through three cases: nothing to draw with, an anchored effect without faces, whose systems
// are put to rest, and the normal case, in which emitters are placed just before each system
// draws.
void CEkARScene::renderParticleEffect(const SEkARSceneFrameState& state,
                                      const CEkARSceneEffect& effect, IEkVideoFrame* source,
                                      IEkVideoFrame* destination)
{
    const EkARSceneSubContextList* contexts =
        state.context ? state.context->sceneSubContexts(&effect) : nullptr;
    if (!contexts || effect.kind != EkSceneEffectParticle) {
        copyUnlessSame(source, destination);
        return;
    }
    const auto& particle = static_cast<const CEkARSceneEffectParticle&>(effect);
    if (state.detection.faces.empty() && particle.particleType != EkParticleAnchorNone) {
        // Nothing to follow: the systems that followed a face stop and fall
        // silent, up to the first one that followed none.
        for (IEkEffectContext* context : *contexts) {
            SEkCountedHolder<IEkParticleSystemEffectContext> particles;
            particles.object = particlesOf(context);
            // Once systems are at -1, the next frame without faces stops at this check and does
            // not switch the same emitters again.
            if (!particles.object || particles.object->GetId() < 0)
                break;
            particles.object->SetId(-1);
            EkSetParticleEmittersEnabled(particles.object, particle, false);
        }
        copyUnlessSame(source, destination);
        return;
    }
    // The comparison must precede the store below, as the answer is needed again in place, after
    // the remembered rotation has been overwritten.
    const bool rotationChanged = state.context->particleRotation(&effect) != state.rotationIndex;
    if (rotationChanged)
        state.context->setParticleRotation(&effect, state.rotationIndex);

    SEkCountedHolder<IEkEffectSettings> settings;
    settings.object = newDependentSettings(Particle, &state);
    SEkCountedHolder<IEkVideoFrame> copy;
    IEkVideoFrame* input = regionalPassInput(state, effect, source, destination, &copy.object);
    if (contexts->empty() || !settings.object || !input) {
        copyUnlessSame(source, destination);
        return;
    }
    // Which particle file is used depends on the rotation. When there is none for it, parameter
    // 100 is left unset.
    const CEkString path = particle.sourceForRotation(state.rotationIndex);
    if (!path.isEmpty())
        settings.object->SetStringVal(100, state.sceneDirectory + path);
    setEffectTime(effect, -1, state, settings.object);
    // Runs once per sub-context right before its draw, so the positions belong to the faces of
    // this frame. An effect with no anchor skips the placing, and a change of rotation switches
    // the emitters to what their descriptions say.
    const auto place = [&](IEkEffectContext* context) {
        SEkCountedHolder<IEkParticleSystemEffectContext> particles;
        particles.object = particlesOf(context);
        if (particles.object && particle.particleType != EkParticleAnchorNone)
            placeEmittersOnFaces(particles.object, particle, state);
        if (particles.object && rotationChanged)
            EkSetParticleEmittersEnabled(particles.object, particle, true);
    };
    renderRegionally(state, effect, input, destination, [&](IEkVideoFrame* target) {
        drawEachContext(m_dependents[Particle], *contexts, settings.object, input, target, place,
                        [this](IEkVideoFrame* from, IEkVideoFrame* to) { copyFrame(from, to); });
        return true;
    });
}
