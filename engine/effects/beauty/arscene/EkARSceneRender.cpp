// One "ar scene" render from the frame state to the chains: detection, the
// scene's events, the beauty, advanced beauty and lookup-table pre-passes,
// and the render-time report; plus the framework's pre-render notice and
// context reset.
#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneEventFrame.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceData.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneRenderFrames.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"

namespace {

constexpr int32_t kOutputFaceData = 3700;
constexpr int32_t kOutputFaceDataFile = 3800;
constexpr int32_t kLutPath = 3400;
constexpr int32_t kLutIntensity = 3500;
// A lookup-table intensity at or below this counts as off, which saves an intermediate frame and a
// render for a change too faint to matter.
constexpr float kLutThreshold = 0.001f;

} // namespace

// Detection fills state and the first source, the pre-passes move the source forward, and one of
// two chains draws the rest into output. Stages that answer false have ended the render early,
// with the answer in frames.ended.
EkResult CEkARScene::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* effectContext,
                                  int32_t)
{
    // Started before any other work, so the reported time covers detection and the pre-passes as
    // well as the drawing.
    CEkElapsedTimer timer;
    timer.start();
    // Render modes below 0 skip the framework's frame checks.
    IEkVideoFrame* input = inputs && count ? inputs[0] : nullptr;
    if (!input || !output)
        return EkErrNullPointer;
    // The cast gives null for a null context as well as for one of another type. The picture then
    // passes through unchanged instead of failing the render.
    auto* context = dynamic_cast<CEkARSceneContext*>(effectContext);
    if (!context || !settings)
        return EkCopyGpuVideoFrame(input, output, resourceManager());
    SEkARSceneFrameState state;
    prepareFrameState(output, settings, context, state);
    registerContext(context);

    SEkARSceneRenderFrames frames(input, output);
    if (!runDetectionStage(input, output, state, context, &frames.current.object, &frames.ended))
        return frames.ended;
    // Has to follow detection, since the event frame is built from state, and runs before the
    // drawing.
    if (CEkARSceneEventManager* events = context->eventManager())
        events->update(EkARSceneEventFrameOf(state));
    // Face-data output replaces the drawing: the data is written, the input is copied as it came,
    // and neither pre-passes nor render-time report take place.
    if (settings->GetBooleanVal(kOutputFaceData)) {
        EkARSceneWriteFaceData(settings->GetStringVal(kOutputFaceDataFile), state);
        return EkCopyGpuVideoFrame(input, output, resourceManager());
    }
    if (!runPrePasses(state, frames))
        return frames.ended;
    const CEkARSceneDescription* description = context->description();
    // A missing description and one without effects are treated alike and lead to the built-in
    // chain. The chain's answer decides only whether the time is reported.
    const bool report = !description || description->hasNoEffects()
                            ? renderBuiltInChain(state, frames)
                            : renderSceneChain(state, frames);
    if (report)
        reportRenderTime(timer, context);
    return frames.ended;
}

// Makes the frame a pre-pass draws into. On failure it ends the render by copying the current
// source, so passes already done stay visible in the output, and leaves the copy's answer in
// frames.ended.
bool CEkARScene::newIntermediate(const SEkARSceneFrameState& state,
                                 SEkARSceneRenderFrames& frames, IEkVideoFrame** frame)
{
    if (EkSucceeded(allocateFrameLike(state, frame)) && *frame)
        return true;
    frames.ended = EkCopyGpuVideoFrame(frames.source(), frames.output, resourceManager());
    return false;
}

// Accepts null settings, so a caller can pass on what a builder gave without checking it. The
// source is copied when there are no settings, no dependent, or a failed render.
void CEkARScene::renderOrCopy(Dependent which, IEkEffectSettings* settings,
                              IEkVideoFrame* source, IEkVideoFrame* destination)
{
    IEkVideoFrame* inputs[] = {source};
    if (!settings || !m_dependents[which] ||
        EkFailed(m_dependents[which]->Render(inputs, 1, destination, settings, nullptr, 0)))
        EkCopyGpuVideoFrame(source, destination, resourceManager());
}

// Each pass reads the source the previous one left, so the order is part of the look: beauty,
// advanced beauty, then the lookup table over both. A pass that is off costs no frame. False means
// the render has already ended with a copy.
bool CEkARScene::runPrePasses(const SEkARSceneFrameState& state, SEkARSceneRenderFrames& frames)
{
    if (state.beautyEffect) {
        SEkCountedHolder<IEkVideoFrame> beautified;
        if (!newIntermediate(state, frames, &beautified.object))
            return false;
        // It writes its destination whatever it answers.
        renderBeautyPass(state, frames.source(), beautified.object);
        // setSource takes its own reference, so the frame outlives the local holder that is about
        // to drop it.
        frames.setSource(beautified.object);
    }
    if (state.advancedBeauty) {
        SEkCountedHolder<IEkVideoFrame> beautified;
        if (!newIntermediate(state, frames, &beautified.object))
            return false;
        SEkCountedHolder<IEkEffectSettings> values;
        makeAdvancedBeautySettings(state, &values.object);
        renderOrCopy(AdvancedBeauty, values.object, frames.source(), beautified.object);
        frames.setSource(beautified.object);
    }
    const CEkString lutPath = state.settings->GetStringVal(kLutPath);
    const float lutIntensity = float(state.settings->GetFloatVal(kLutIntensity));
    if (!lutPath.isEmpty() && lutIntensity > kLutThreshold) {
        SEkCountedHolder<IEkVideoFrame> toned;
        if (!newIntermediate(state, frames, &toned.object))
            return false;
        SEkCountedHolder<IEkEffectSettings> values;
        values.object = newDependentSettings(Lut, &state);
        // Missing settings are not an error at this point: renderOrCopy turns them into a copy,
        // and the render goes on without the tone.
        if (values.object) {
            values.object->SetStringVal(100, lutPath);
            values.object->SetFloatVal(200, lutIntensity);
        }
        renderOrCopy(Lut, values.object, frames.source(), toned.object);
        frames.setSource(toned.object);
    }
    return true;
}

void CEkARScene::reportRenderTime(const CEkElapsedTimer& timer, CEkARSceneContext* context)
{
    // Read first, so that exchanging the receiver is not counted.
    const int64_t elapsed = timer.elapsed();
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->Release();
    // Cleared before the context is asked, so that a context without a receiver leaves null here
    // and not a pointer already released.
    m_faceInfoReceiver = nullptr;
    context->faceInfoReceiver(&m_faceInfoReceiver);
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->OnRenderTime(float(elapsed));
}

EkResult CEkARScene::preRender()
{
    ekDebug() << "AR Scene pre render.";
    return EkOk;
}

// Works in two phases: under the lock, contexts that nobody else uses are dropped and the rest are
// noted; after the lock, the noted ones have their music stopped and their events reset.
void CEkARScene::resetSceneContexts()
{
    std::vector<CEkARSceneContext*> kept;
    {
        std::lock_guard<std::mutex> lock(m_contextListMutex);
        std::vector<CEkARSceneContext*> still;
        for (CEkARSceneContext* context : m_sceneContexts) {
            if (!context)
                continue;
            context->AddRef();
            // Adding and releasing a reference is a way to read the count. A result of 1 means the
            // list holds the last reference, so the next Release frees the context. With two other
            // holders the count goes 3, 4, 3 and the context stays.
            if (context->Release() == 1) {
                context->Release();
                continue;
            }
            still.push_back(context);
            // Kept alive past the lock for the stopping and resetting.
            context->AddRef();
            kept.push_back(context);
        }
        // The survivors' list references move across with the swap, so their counts do not change.
        m_sceneContexts.swap(still);
    }
    // Runs without m_contextListMutex, so stopping music and resetting events do not hold up other
    // users of the list. The references taken above keep each context alive even if the list lets
    // go of it meanwhile.
    for (CEkARSceneContext* context : kept) {
        const CEkARSceneDescription* description = context->description();
        if (description && m_audioManager)
            for (const CEkARSceneAudio* audio : description->audios)
                m_audioManager->stopMusic(audio->name);
        if (CEkARSceneEventManager* events = context->eventManager())
            events->reset();
        // Gives back the extra reference taken under the lock; it may be the last one by now, so
        // context must not be used after it.
        context->Release();
    }
}
