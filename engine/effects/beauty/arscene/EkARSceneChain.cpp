// The chains of an "ar scene" render: the built-in face passes used without
// a scene, and the scene's own effects in description order. Both move the
// picture through intermediates so that no pass draws into the input; only
// overlays draw over their source in place.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneRenderFrames.h"
#include "engine/effects/beauty/arscene/EkARSceneTriggerStates.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include <algorithm>
#include <functional>

namespace {

// Whether the trigger state of the effect for the target lets it draw.
bool enabled(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect, int32_t target)
{
    // The state is looked up by effect name and target id; a missing state counts as off.
    const SEkARSceneEffectState* switched =
        state.context->triggerStates().effectState(effect.name, target);
    return switched && !switched->disabled;
}

// The ids an effect keeping one state per face or hand draws on.
std::vector<int32_t> targetIds(const SEkARSceneFrameState& state, const CEkARSceneEffect& effect)
{
    std::vector<int32_t> ids;
    if (effect.targetObjectType() == EkTargetHumanFace)
        for (const SEkDetectedFace& face : state.detection.faces)
            ids.push_back(int32_t(face.id));
    else if (effect.targetObjectType() == EkTargetHumanHand)
        for (const SEkDetectedHand& hand : state.detection.hands)
            ids.push_back(int32_t(hand.id));
    // Any other target type gives an empty list, as does a frame without faces or hands.
    return ids;
}

} // namespace

// Picks the effects to draw this frame and keeps their description order, which is also the
// drawing order.
std::vector<CEkARSceneEffect*>
CEkARScene::activeSceneEffects(const SEkARSceneFrameState& state) const
{
    std::vector<CEkARSceneEffect*> active;
    for (CEkARSceneEffect* effect : state.context->description()->effects) {
        bool on = false;
        switch (effect->kind) {
        // The settings switch these, whatever their trigger state says.
        case EkSceneEffectShapeBeautification:
            on = state.beautyShape;
            break;
        case EkSceneEffectMakeup:
            on = state.makeupActive;
            break;
        case EkSceneEffectSkinColor:
            on = state.skinColorActive;
            break;
        case EkSceneEffectCustomAvatar:
            on = state.customAvatarActive;
            break;
        default:
            // Trigger states are found by name, so an effect without one cannot be switched and is
            // on in every frame.
            if (effect->name.isEmpty()) {
                on = true;
            } else if (effect->isPerTargetState()) {
                const std::vector<int32_t> ids = targetIds(state, *effect);
                // One enabled target is enough to run the pass: with faces 4 and 7 and only 7
                // enabled, the effect is on. With no target in the picture it is off.
                on = std::any_of(ids.begin(), ids.end(),
                                 [&](int32_t id) { return enabled(state, *effect, id); });
            } else {
                // An effect with a single state for the whole scene keeps it under target -1.
                on = enabled(state, *effect, -1);
            }
        }
        if (on)
            active.push_back(effect);
    }
    return active;
}

// Tells whether an effect can draw straight over its source. That holds only if it does not read
// the picture as an input, since it would otherwise read the frame it is writing.
bool CEkARScene::isOverlayEffect(const SEkARSceneFrameState& state,
                                 const CEkARSceneEffect& effect)
{
    switch (effect.kind) {
    case EkSceneEffect2D: {
        const EkARSceneSubContextList* contexts = state.context->sceneSubContexts(&effect);
        auto* storyboard = dynamic_cast<CEkStoryboard*>(m_dependents[Storyboard]);
        // When the storyboard cannot be asked, the answer is no: the effect then gets a
        // destination of its own, which works for either sort.
        if (!contexts || contexts->empty() || !storyboard)
            return false;
        SEkCountedHolder<IEkEffectSettings> values;
        values.object = newDependentSettings(Storyboard, &state);
        if (!values.object)
            return false;
        const auto& effect2D = static_cast<const CEkARSceneEffect2D&>(effect);
        values.object->SetStringVal(100, state.sceneDirectory + effect2D.source);
        values.object->SetBooleanVal(300, effect2D.noBackground);
        // The answer depends on the storyboard file and the background switch, so both are set
        // before asking.
        return storyboard->isInputVideoUnused(contexts->front(), values.object);
    }
    case EkSceneEffectParticle:
        return true;
    case EkSceneEffect3D:
    case EkSceneEffectShapeBeautification:
    case EkSceneEffectDistortion:
    case EkSceneEffectMakeup:
    case EkSceneEffectCustomAvatar:
        return false;
    default:
        return effect.inplace;
    }
}

// Draws one effect from source to destination. For an overlay drawn in place the two are the same
// frame.
void CEkARScene::runScenePass(const SEkARSceneFrameState& state, CEkARSceneEffect& effect,
                              IEkVideoFrame* source, IEkVideoFrame* destination)
{
    switch (effect.kind) {
    case EkSceneEffect2D:
        return render2DEffect(state, effect, source, destination);
    case EkSceneEffect3D:
        return render3DEffect(state, effect, source, destination);
    case EkSceneEffectParticle:
        return renderParticleEffect(state, effect, source, destination);
    case EkSceneEffectShapeBeautification:
        return renderShapeBeautificationPass(state, source, destination);
    case EkSceneEffectDistortion:
        return renderDistortionPass(state, effect, source, destination);
    case EkSceneEffectMakeup:
        return renderMakeupPass(state, effect, source, destination);
    case EkSceneEffectSkinColor:
        return renderSkinColorPass(state, source, destination);
    case EkSceneEffectCustomAvatar:
        return renderCustomAvatarPass(state, effect, source, destination);
    // A copy is needed only between two different frames, so that the next effect or the output
    // still gets the picture.
    default:
        // A kind no pass draws leaves its source.
        if (source != destination)
            EkCopyGpuVideoFrame(source, destination, resourceManager());
    }
}

// Runs the steps that are switched on in the fixed order skin color, makeup, shape, avatar, each
// reading what the one before it drew.
bool CEkARScene::renderBuiltInChain(const SEkARSceneFrameState& state,
                                    SEkARSceneRenderFrames& frames)
{
    CEkARSceneContext* context = state.context;
    // A built-in makeup or avatar step without its effect shows its source.
    auto withBuiltIn = [this, &state, context](int32_t kind, auto pass) {
        // The effect is looked up when the step runs. The lambda holds the state by reference, so
        // it must not outlive this call.
        return [this, &state, context, kind, pass](IEkVideoFrame* source,
                                                   IEkVideoFrame* destination) {
            if (const CEkARSceneEffect* effect = context->builtInSceneEffect(kind))
                (this->*pass)(state, *effect, source, destination);
            else
                EkCopyGpuVideoFrame(source, destination, resourceManager());
        };
    };
    using Step = std::function<void(IEkVideoFrame*, IEkVideoFrame*)>;
    // The numbers 0 and 3 are the keys under which the context keeps its built-in makeup and
    // avatar effects.
    const std::pair<bool, Step> steps[] = {
        {state.skinColorActive,
         [this, &state](IEkVideoFrame* source, IEkVideoFrame* destination) {
             renderSkinColorPass(state, source, destination);
         }},
        {state.makeupActive, withBuiltIn(0, &CEkARScene::renderMakeupPass)},
        {state.beautyShape,
         [this, &state](IEkVideoFrame* source, IEkVideoFrame* destination) {
             renderShapeBeautificationPass(state, source, destination);
         }},
        {state.customAvatarActive, withBuiltIn(3, &CEkARScene::renderCustomAvatarPass)},
    };
    // The last active step must be known beforehand, as it alone draws into the output. With skin
    // color and shape on, skin color goes to an intermediate and shape reads that and fills the
    // output.
    const auto lastOn = std::find_if(std::rbegin(steps), std::rend(steps),
                                     [](const auto& step) { return step.first; });
    // With every step off the output still has to be filled, so the source is copied and the call
    // counts as done.
    if (lastOn == std::rend(steps)) {
        frames.ended = EkCopyGpuVideoFrame(frames.source(), frames.output, resourceManager());
        return true;
    }
    // Taken as an address so the loop below can recognize the step; it has to walk the array by
    // reference for that.
    const auto* last = &*lastOn;
    for (const auto& step : steps) {
        if (!step.first)
            continue;
        SEkCountedHolder<IEkVideoFrame> intermediate;
        IEkVideoFrame* destination = frames.output;
        if (&step != last) {
            // Without an intermediate the chain stops here, before the last step has filled the
            // output.
            if (!newIntermediate(state, frames, &intermediate.object))
                return false;
            destination = intermediate.object;
        }
        step.second(frames.source(), destination);
        frames.setSource(destination);
    }
    return true;
}

// Draws the active scene effects in order and leaves the result in the output. Returns false when
// no effect is active, even though the picture was copied, and also when an intermediate cannot be
// made.
bool CEkARScene::renderSceneChain(const SEkARSceneFrameState& state,
                                  SEkARSceneRenderFrames& frames)
{
    const std::vector<CEkARSceneEffect*> active = activeSceneEffects(state);
    if (active.empty()) {
        if (frames.source() != frames.output)
            frames.ended = EkCopyGpuVideoFrame(frames.source(), frames.output, resourceManager());
        return false;
    }
    // Asked for all effects up front, because the loop needs the position of the last effect that
    // is not an overlay.
    std::vector<bool> overlay;
    for (const CEkARSceneEffect* effect : active)
        overlay.push_back(isOverlayEffect(state, *effect));
    const auto lastDrawn = std::find(overlay.rbegin(), overlay.rend(), false);
    // Turns the reverse iterator into an index. For overlay flags no, yes, no, yes the search
    // stops one step from the back, and 4 - 1 - 1 gives 2. If all are overlays the result is -1.
    const int64_t last = lastDrawn == overlay.rend() ? -1 : overlay.rend() - lastDrawn - 1;

    // With the flags no, yes, no, yes, effect 0 draws into an intermediate, 1 draws over it, 2
    // draws into the output and 3 draws over the output.
    for (size_t j = 0; j < active.size(); ++j) {
        bool inPlace = overlay[j];
        // An overlay never draws into the input: it gets a copy to draw on.
        if (inPlace && frames.source() == frames.input) {
            SEkCountedHolder<IEkVideoFrame> copy;
            IEkVideoFrame* canvas = frames.output;
            // If only overlays are active, the copy can be the output itself. Otherwise a later
            // effect has to read this canvas while it writes the output, so the two must differ.
            if (last != -1) {
                if (!newIntermediate(state, frames, &copy.object))
                    return false;
                canvas = copy.object;
            }
            EkCopyGpuVideoFrame(frames.input, canvas, resourceManager());
            frames.setSource(canvas);
        }
        SEkCountedHolder<IEkVideoFrame> intermediate;
        IEkVideoFrame* destination = frames.source();
        if (inPlace) {
            // The last effect must end in the output: over another frame it
            // renders like any other effect.
            if (j + 1 == active.size()) {
                // The frames differ when all effects are overlays and the chain began with a
                // source that is neither input nor output. The source then moves on to the output
                // below.
                destination = frames.output;
                inPlace = destination == frames.source();
            }
        } else if (int64_t(j) == last) {
            // Overlays after this one find the output as their source and draw over it in place.
            destination = frames.output;
        } else {
            if (!newIntermediate(state, frames, &intermediate.object))
                return false;
            destination = intermediate.object;
        }
        runScenePass(state, *active[j], frames.source(), destination);
        if (!inPlace)
            frames.setSource(destination);
    }
    return true;
}
