/*
 * Manages the life of a composite effect's dependents and turns one render's settings and output
 * frame into the frame state its passes read. InitRenderer fills m_dependents and reserves a
 * detector slot; releaseRenderer gives both back, and the destructor covers whatever is still
 * held. Preloading and frame setup both start by loading the scene path into the context, because
 * the description, directory and sub-contexts they use next depend on it. services() carries the
 * registry, the audio manager and the current dependents into those context calls. Contexts kept
 * by registerContext are counted references, let go with the renderer at the latest.
 */
#include "engine/effects/beauty/arscene/EkARScene.h"

#include "engine/core/thread/EkThread.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectionPlan.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectorSource.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkHumanDetectionWorker.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed directly by the Dependent enum, so the order must match it entry for entry. A name
// inserted in the middle would make InitRenderer fetch the wrong effect into each later slot.
constexpr const char* kDependentNames[] = {
    "beauty",       "specific warp", "makeup", "skin color",   "custom avatar",
    "advanced beauty", "storyboard3d", "storyboard", "lut", "particle",
    "general warp", "shape mask",    "blend with mask"};

// InitRenderer fetches in this order, ReleaseRenderer releases in the next.
constexpr CEkARScene::Dependent kFetchOrder[] = {
    CEkARScene::Beauty,      CEkARScene::SpecificWarp, CEkARScene::SkinColor,
    CEkARScene::AdvancedBeauty, CEkARScene::Storyboard3D, CEkARScene::Storyboard,
    CEkARScene::Lut,         CEkARScene::Particle,     CEkARScene::GeneralWarp,
    CEkARScene::ShapeMask,   CEkARScene::BlendWithMask, CEkARScene::Makeup,
    CEkARScene::CustomAvatar};
// A dependent has to stand in both tables: one left out of the fetch order stays null, and one
// left out here keeps its reference after releaseRenderer, until the destructor.
constexpr CEkARScene::Dependent kReleaseOrder[] = {
    CEkARScene::Beauty,     CEkARScene::SpecificWarp, CEkARScene::Storyboard3D,
    CEkARScene::Storyboard, CEkARScene::Lut,          CEkARScene::Particle,
    CEkARScene::GeneralWarp, CEkARScene::ShapeMask,   CEkARScene::BlendWithMask,
    CEkARScene::Makeup,     CEkARScene::SkinColor,    CEkARScene::CustomAvatar,
    CEkARScene::AdvancedBeauty};

constexpr float kActiveMagnitude = 0.00001f;

// Compares the magnitude, so -0.5 counts as set just as 0.5 does, while 0.000005 still counts as
// zero.
bool active(IEkEffectSettings* settings, int32_t id)
{
    return std::fabs(float(settings->GetFloatVal(id))) > kActiveMagnitude;
}

} // namespace

// The value must be below kDependentCount; it indexes the table without a range check.
const char* CEkARScene::dependentName(Dependent dependent)
{
    return kDependentNames[dependent];
}

CEkARScene::CEkARScene()
    : m_audioManager(new CEkARSceneAudioManager),
      m_descriptionRegistry(std::make_shared<CEkARSceneDescriptionRegistry>()),
      m_detectorSource(EkARScenePoolDetectorSource())
{
}

CEkARScene::~CEkARScene()
{
    // Thread and worker are both absent when detection never ran on its own thread. Otherwise the
    // worker is handed over for deletion first, then the thread is told to quit and waited for,
    // because the thread object may only be deleted once it has stopped running.
    if (m_detectionWorker) {
        m_detectionWorker->deleteLater();
        m_detectionWorker = nullptr;
        m_detectionThread->quit();
        m_detectionThread->wait();
        delete m_detectionThread;
        m_detectionThread = nullptr;
    }
    m_audioManager.reset();
    m_descriptionRegistry.reset();
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->Release();
    // Runs in reverse enum order. After releaseRenderer the entries are null, so nothing is
    // released twice.
    for (auto it = m_dependents.rbegin(); it != m_dependents.rend(); ++it)
        if (*it)
            (*it)->Release();
    // A renderer never released still holds its contexts and slot.
    for (CEkARSceneContext* context : m_sceneContexts)
        context->Release();
    if (m_detectorSlot != -1)
        m_detectorSource->giveBack(threadCheck(), m_detectorSlot);
}

// A null source selects the pool again. Set the source before InitRenderer reserves a slot,
// because a slot is given back to whichever source is set at that later time.
void CEkARScene::setDetectorSource(std::shared_ptr<IEkARSceneDetectorSource> source)
{
    m_detectorSource = source ? std::move(source) : EkARScenePoolDetectorSource();
}

// Built anew for each use, because the dependents are null before InitRenderer and again after
// releaseRenderer, and a kept copy would go stale.
SEkARSceneInstanceServices CEkARScene::services() const
{
    SEkARSceneInstanceServices services;
    services.registry = m_descriptionRegistry;
    services.audioManager = m_audioManager.get();
    services.effects.storyboard = m_dependents[Storyboard];
    services.effects.storyboard3D = m_dependents[Storyboard3D];
    services.effects.particle = m_dependents[Particle];
    services.effects.generalWarp = m_dependents[GeneralWarp];
    services.effects.makeup = m_dependents[Makeup];
    services.effects.skinColor = m_dependents[SkinColor];
    services.effects.customAvatar = m_dependents[CustomAvatar];
    return services;
}

EkResult CEkARScene::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // Entries already fetched are skipped, so a call after a failed one resumes at the dependent
    // that was missing. Success is judged by the pointer, not by the result of the fetch.
    for (Dependent which : kFetchOrder) {
        if (!m_dependents[which])
            GetDependentEffect(CEkByteArray(kDependentNames[which]), &m_dependents[which]);
        if (!m_dependents[which])
            return EkErrUnexpected;
    }
    // The -1 test keeps a repeated InitRenderer from reserving a second slot. Having a slot is not
    // a condition for returning EkOk.
    if (m_detectorSlot == -1)
        m_detectorSource->reserve(threadCheck(), m_detectorSlot);
    return EkOk;
}

void CEkARScene::releaseRenderer()
{
    for (Dependent which : kReleaseOrder)
        if (m_dependents[which]) {
            m_dependents[which]->Release();
            // Null tells InitRenderer to fetch this dependent again and tells the destructor to
            // pass it over.
            m_dependents[which] = nullptr;
        }
    {
        // The same lock registerContext takes, so no context can be added between the releases and
        // the clear.
        std::lock_guard<std::mutex> lock(m_contextListMutex);
        for (CEkARSceneContext* context : m_sceneContexts)
            context->Release();
        m_sceneContexts.clear();
    }
    if (m_detectorSlot != -1) {
        m_detectorSource->giveBack(threadCheck(), m_detectorSlot);
        // Back to -1, so that the destructor does not return the slot a second time and the next
        // InitRenderer reserves a new one.
        m_detectorSlot = -1;
    }
}

// Answers true only when no feature tested here is on; inputs[0] then stands for the output. A
// feature that draws by itself needs a test here, or its render may be skipped while it is the
// only one enabled.
bool CEkARScene::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                            IEkEffectContext* context, int32_t, uint32_t* inputIndex)
{
    if (!settings)
        return false;
    if (!settings->GetStringVal(200).isEmpty())
        return false;
    // Four of these switch drawing on. 3600 draws nothing, but prepareFrameState lets it ask for
    // detection by itself, so the render still has to run.
    for (int32_t id : {300, 1500, 4300, 4900, 3600})
        if (settings->GetBooleanVal(id))
            return false;
    if (active(settings, 11500) || settings->GetBooleanVal(5100))
        return false;
    // Both halves are needed: a path with a strength of 0.0005 leaves the picture unchanged and
    // does not block the identity answer.
    if (!settings->GetStringVal(3400).isEmpty() && float(settings->GetFloatVal(3500)) > 0.001f)
        return false;
    if (auto* scene = dynamic_cast<CEkARSceneContext*>(context)) {
        // Nothing draws: the scene is let go.
        scene->loadDescription(services(), CEkString());
        if (inputIndex)
            *inputIndex = 0;
        return true;
    }
    return false;
}

// The caller owns the returned reference and must release it. Null means the dependent is not
// fetched or could not create settings.
IEkEffectSettings* CEkARScene::newDependentSettings(Dependent which,
                                                    const SEkARSceneFrameState* state)
{
    IEkEffectSettings* settings = nullptr;
    if (!m_dependents[which] || EkFailed(m_dependents[which]->CreateSettings(&settings)))
        return nullptr;
    if (settings && state && state->settings) {
        // Only the current time is passed on. Start and end are read because GetTimes fills all
        // three, and the dependent gets fixed values in their place. Without a state, as in
        // preloading, the times are left as created.
        int64_t time = 0, start = 0, end = 0;
        state->settings->GetTimes(&time, &start, &end);
        settings->SetTimes(time, 0, INT64_MIN);
    }
    return settings;
}

// Does not test the dependent for null: callers get here only with settings that this same
// dependent created. A kind without sub-contexts is a quiet no-op.
void CEkARScene::preloadKind(CEkARSceneContext* context, int32_t kind, Dependent which,
                             IEkEffectSettings* settings, const SEkEffectOutputSpec* outputSpec,
                             bool option)
{
    if (const EkARSceneSubContextList* contexts = context->kindSubContexts(kind))
        for (IEkEffectContext* sub : *contexts)
            m_dependents[which]->PreloadResources(sub, settings, outputSpec, option);
}

void CEkARScene::preloadResources(IEkEffectContext* effectContext, IEkEffectSettings* settings,
                                  const SEkEffectOutputSpec* outputSpec, bool option)
{
    auto* context = dynamic_cast<CEkARSceneContext*>(effectContext);
    if (!context || !settings)
        return;
    const SEkARSceneInstanceServices instance = services();
    context->loadDescription(instance, settings->GetStringVal(200));
    const CEkARSceneDescription* description = context->description();
    const CEkString folder = context->sceneDirectory() + CEkString("/");
    // The last scene effect of a kind, or the context's built-in one.
    auto sceneEffectOf = [&](int32_t type, int32_t builtInKind) -> const CEkARSceneEffect* {
        if (description) {
            const auto& effects = description->effects;
            const auto found = std::find_if(effects.rbegin(), effects.rend(),
                                            [type](const CEkARSceneEffect* e) { return e->kind == type; });
            return found == effects.rend() ? nullptr : *found;
        }
        context->ensureBuiltInSceneEffect(builtInKind);
        return context->builtInSceneEffect(builtInKind);
    };

    if (active(settings, 11500)) {
        sceneEffectOf(EkSceneEffectMakeup, 0);
        context->ensureKindSubContexts(instance, 0);
        SEkCountedHolder<IEkEffectSettings> makeup;
        makeMakeupSettings(nullptr, -1, &makeup.object);
        // Missing settings end the whole preload, not just this kind, so the scene's own effects
        // are not preloaded either.
        if (!makeup.object)
            return;
        preloadKind(context, 0, Makeup, makeup.object, outputSpec, option);
    }
    if (active(settings, 4400)) {
        if (!description)
            context->ensureBuiltInSceneEffect(1);
        context->ensureKindSubContexts(instance, 1);
        SEkCountedHolder<IEkEffectSettings> skinColor;
        skinColor.object = newDependentSettings(SkinColor, nullptr);
        if (!skinColor.object)
            return;
        preloadKind(context, 1, SkinColor, skinColor.object, outputSpec, option);
    }
    if (settings->GetBooleanVal(5100)) {
        sceneEffectOf(EkSceneEffectCustomAvatar, 3);
        context->ensureKindSubContexts(instance, 3);
        SEkCountedHolder<IEkEffectSettings> avatar;
        makeCustomAvatarSettings(nullptr, -1, &avatar.object);
        if (!avatar.object)
            return;
        preloadKind(context, 3, CustomAvatar, avatar.object, outputSpec, option);
    }
    if (!description)
        return;
    // The sub-contexts come from the description just loaded; an effect that has none is skipped,
    // since there is nothing to load into.
    for (const CEkARSceneEffect* effect : description->effects) {
        const EkARSceneSubContextList* contexts = context->sceneSubContexts(effect);
        if (!contexts)
            continue;
        SEkCountedHolder<IEkEffectSettings> values;
        Dependent target = Storyboard;
        // Each case chooses the settings and the dependent that will receive them, and target must
        // be changed wherever that is not Storyboard. The continue under default moves on to the
        // next scene effect, so other kinds are not preloaded by this loop.
        switch (effect->kind) {
        case EkSceneEffect2D: {
            const auto& effect2D = static_cast<const CEkARSceneEffect2D&>(*effect);
            values.object = newDependentSettings(Storyboard, nullptr);
            if (values.object) {
                values.object->SetStringVal(100, folder + effect2D.source);
                values.object->SetBooleanVal(300, effect2D.noBackground);
            }
            break;
        }
        case EkSceneEffect3D:
            target = Storyboard3D;
            make3DEffectSettings(description, *effect, nullptr, -1, folder, &values.object);
            break;
        case EkSceneEffectParticle: {
            target = Particle;
            // The particle and storyboard effects share parameter 100 as the
            // description path.
            values.object = newDependentSettings(Storyboard, nullptr);
            // No device rotation is known while preloading, so the source for rotation 0 is used.
            // If that is empty, parameter 100 stays unset and the preload still goes ahead.
            const CEkString source =
                static_cast<const CEkARSceneEffectParticle&>(*effect).sourceForRotation(0);
            if (values.object && !source.isEmpty())
                values.object->SetStringVal(100, folder + source);
            break;
        }
        case EkSceneEffectDistortion:
            target = GeneralWarp;
            // No face has been detected yet, so a default one stands in and the state is null.
            makeDistortionSettings(*effect, nullptr, SEkDetectedFace(), false, &values.object);
            break;
        default:
            continue;
        }
        if (!values.object)
            continue;
        for (IEkEffectContext* sub : *contexts)
            m_dependents[target]->PreloadResources(sub, values.object, outputSpec, option);
    }
}

// Once the out pointer is known to be valid it is cleared, so a failure before the allocator call
// leaves null rather than an old frame.
EkResult CEkARScene::allocateFrameLike(const SEkARSceneFrameState& state,
                                       IEkVideoFrame** frame) const
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    if (!resourceManager())
        return EkErrNullPointer;
    const EkResult got = resourceManager()->GetGpuVideoFrameAllocator(&allocator.object);
    if (EkFailed(got))
        return got;
    return allocator.object->AllocateVideoFrame(state.pixelFormat, state.frameRect,
                                                state.pixelAspectRatio, state.proxyScale, 0,
                                                frame);
}

void CEkARScene::dropSceneTextureCaches()
{
    for (Dependent which : {Storyboard, Storyboard3D, Particle})
        if (m_dependents[which])
            m_dependents[which]->ReleaseCachedResources();
    // Makeup and the avatar draw their scenes through a 3-D storyboard of their own.
    for (Dependent which : {Makeup, CustomAvatar}) {
        if (!m_dependents[which])
            continue;
        SEkCountedHolder<IEkVideoEffect> inner;
        m_dependents[which]->GetDependentEffect(CEkByteArray("storyboard3d"), &inner.object);
        if (inner.object)
            inner.object->ReleaseCachedResources();
    }
}

// Takes one reference per context however often it is registered, which matches the single Release
// each list entry gets later. The search and the insertion share one lock, so two callers cannot
// both add the same context.
void CEkARScene::registerContext(CEkARSceneContext* context)
{
    std::lock_guard<std::mutex> lock(m_contextListMutex);
    if (std::find(m_sceneContexts.begin(), m_sceneContexts.end(), context) !=
        m_sceneContexts.end())
        return;
    context->AddRef();
    m_sceneContexts.push_back(context);
}

void CEkARScene::prepareFrameState(IEkVideoFrame* output, IEkEffectSettings* settings,
                                   CEkARSceneContext* context, SEkARSceneFrameState& state)
{
    output->GetImagePosition(&state.frameRect);
    output->GetPixelAspectRatio(&state.pixelAspectRatio);
    output->GetProxyScale(&state.proxyScale);
    // Needs the rectangle, aspect ratio and proxy scale read just above, so it must stay after
    // them.
    state.scaledBounds =
        EkVideoFrameRectToScaledBounds(state.frameRect, state.pixelAspectRatio, state.proxyScale);
    state.pixelFormat = output->GetPixelFormat();
    state.context = context;
    state.audioManager = m_audioManager.get();
    state.settings = settings;
    const SEkARSceneInstanceServices instance = services();
    bool changed = false;
    // Must come before description(), sceneDirectory() and ensureKindSubContexts below, which
    // would otherwise still answer for the previous scene.
    context->loadDescription(instance, settings->GetStringVal(200), &changed);
    if (changed && context->IsShared())
        dropSceneTextureCaches();
    const CEkARSceneDescription* description = context->description();
    state.cameraFovy = float(settings->GetFloatVal(270));

    state.beautyEffect = settings->GetBooleanVal(300);
    state.beautyShape = settings->GetBooleanVal(1500);
    state.makeupActive = active(settings, 11500);
    state.skinColorActive = settings->GetBooleanVal(4300);
    state.customAvatarActive = settings->GetBooleanVal(5100);
    // Pairs an on/off flag with the kind number the context uses. The numbers skip 2, so they
    // cannot be replaced by the loop index.
    const int32_t builtInKinds[][2] = {{state.makeupActive, 0},
                                       {state.skinColorActive, 1},
                                       {state.customAvatarActive, 3}};
    for (const auto& kind : builtInKinds) {
        if (!kind[0])
            continue;
        // The built-in effect is made only when no scene path is set; with a path, the kind's
        // sub-contexts are made without it.
        if (context->descriptionPath().isEmpty())
            context->ensureBuiltInSceneEffect(kind[1]);
        context->ensureKindSubContexts(instance, kind[1]);
    }
    state.beautyFaceOnly = settings->GetBooleanVal(4200);
    state.advancedBeauty = settings->GetBooleanVal(4900);
    state.useFaceExtraInfo = settings->GetBooleanVal(4000);
    state.previewFaceTracking = settings->GetBooleanVal(5200);
    state.previewBodyFixed = settings->GetBooleanVal(5300);
    state.noWarpInfoCache = settings->GetBooleanVal(3350);

    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    // A negative start means the scene has not begun, so the first frame sets it. A jump back
    // before the start begins the scene again and resets its events: with a start of 2000000, a
    // frame at 2500000 has scene time 500000, and one at 1000000 moves the start there and has
    // scene time 0.
    if (context->sceneStartTime < 0) {
        context->sceneStartTime = time;
    } else if (time < context->sceneStartTime) {
        context->sceneStartTime = time;
        if (context->eventManager())
            context->eventManager()->reset();
    }
    state.sceneTime = time - context->sceneStartTime;
    // Microseconds to whole milliseconds, rounded down: 1234567 gives 1234. The product is formed
    // in 64 bits and narrowed only after the division.
    state.sceneTimeMs = int32_t(state.sceneTime * 1000 / 1000000);

    state.sceneDirectory = context->sceneDirectory() + CEkString("/");
    // Makeup alone is enough to need the mesh; otherwise one 3-D scene effect that asks for it is.
    // The kind is tested before the cast, which is valid only for 3-D effects.
    bool fakeFace = state.makeupActive;
    if (description)
        for (const CEkARSceneEffect* effect : description->effects)
            fakeFace = fakeFace || (effect->kind == EkSceneEffect3D &&
                                    static_cast<const CEkARSceneEffect3D*>(effect)->fakeFace);
    state.needsFakeFaceMesh = fakeFace;
    // The avatar needs faces only together with preview face tracking; the other features here
    // need them by themselves. description may be null, so it is tested before its flags.
    state.faceDetectionNeeded =
        state.beautyShape || state.makeupActive || state.skinColorActive ||
        state.beautyFaceOnly || state.advancedBeauty ||
        (state.customAvatarActive && state.previewFaceTracking) ||
        (description && (description->faceDetection || description->faceActionDetection));
    state.handDetectionNeeded =
        description && (description->handDetection || description->handActionDetection);
    // 3650 overrides everything: with makeup on and 3650 set, faceDetectionNeeded is true but
    // detectionWanted is false. 3600 asks for detection without setting either of the two needed
    // flags.
    state.detectionWanted =
        (state.faceDetectionNeeded || state.handDetectionNeeded || settings->GetBooleanVal(3600)) &&
        !settings->GetBooleanVal(3650);
    EkARSceneParseDetectionRegions(settings->GetStringVal(4150), state);
}
