/*
 * Keeps what an AR scene needs from one frame to the next: the scene description, the contexts of
 * the effects that draw it, and the values and requests set from outside. Loading a path drops the
 * old scene, takes the description from the registry or parses the file, and then sets up
 * sub-contexts, events, audio and trigger states. Sub-contexts come in two groups: those keyed by
 * scene effect go with the description, while those keyed by kind stay until all resources are
 * released. The lock covers the outside values and requests, not the drawing state.
 */
#include "engine/effects/beauty/arscene/EkARSceneContext.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard3d/particles/EkParticleSystemEffectContext.h"
#include "engine/core/thread/EkReadWriteLocker.h"
#include "engine/effects/beauty/arscene/EkARSceneAudioManager.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamReader.h"

CEkARSceneContext::CEkARSceneContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), m_eventManager(new CEkARSceneEventManager(*this))
{
}

CEkARSceneContext::~CEkARSceneContext()
{
    // This leaves the host frame and the face info receiver held, so their references are given
    // back separately.
    releaseResources();
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->Release();
    if (m_hostFrame)
        m_hostFrame->Release();
}

EkResult CEkARSceneContext::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkARSceneContext)
        return EkGetInterface(static_cast<IEkARSceneContext*>(this), object);
    return CEkBaseEffectContext::NonDelegatingQueryInterface(iid, object);
}

// Makes the scene at the path current and does nothing if it already is. The changed flag reports
// that the old scene was dropped, so it is also true when the new one then fails to load.
void CEkARSceneContext::loadDescription(const SEkARSceneInstanceServices& instance, const CEkString& path,
                                        bool* changed)
{
    if (changed)
        *changed = false;
    {
        CEkWriteLocker lock(&m_lock);
        // A reload request is used up here and lets the same path through once. The lock ends with
        // this block, so setters do not wait while a file is parsed.
        if (m_reloadRequest)
            m_reloadRequest = false;
        else if (path == m_descriptionPath)
            return;
    }
    if (changed)
        *changed = true;
    // Must come before the registry is replaced: the description goes back to the registry it was
    // taken from.
    releaseDescription();
    m_registry = instance.registry;
    m_audioManager = instance.audioManager;
    sceneStartTime = -1;
    if (m_eventManager)
        m_eventManager->setDescription(nullptr);
    // An empty list stops what the old scene plays and clears its names, so nothing of it remains
    // if the load below fails.
    if (m_audioManager)
        m_audioManager->loadAudioList({}, CEkString());
    triggerStates().clearEffectStates();
    triggerStates().clearAnimationStates();
    // An empty path is the way to have no scene.
    if (path.isEmpty() || !m_registry)
        return;

    if (CEkARSceneDescription* shared = m_registry->acquire(path)) {
        m_description = shared;
    } else {
        CEkFile file(path);
        if (!file.open(CEkIODevice::ReadOnly)) {
            ekCritical() << "Failed to open AR scene description file " << path << " due to " << file.errorString();
            return;
        }
        CEkXmlStreamReader reader(&file);
        CEkARSceneDescription* parsed = EkReadARSceneDocument(m_registry.get(), reader);
        file.close();
        if (!parsed)
            return;
        // Another context of the instance may have entered the same file meanwhile.
        m_description = m_registry->addOrAcquire(path, parsed);
        if (!m_description)
            return;
    }
    // Set only after success. After a failed load the path stays empty, so the next call with the
    // same path tries again.
    m_descriptionPath = path;
    // For "/s/face/scene.xml" this is "/s/face", without a trailing slash. It has to be known
    // before setUp, which builds the 3D scene and audio paths from it.
    m_sceneDirectory = CEkFileInfo(path).path();
    setScene(m_description);
    setUp(instance);
}

void CEkARSceneContext::setUp(const SEkARSceneInstanceServices& instance)
{
    createSceneSubContexts(instance);
    if (m_eventManager)
        m_eventManager->setDescription(m_description);
    if (m_audioManager)
        m_audioManager->loadAudioList(m_description->audios, m_sceneDirectory);
    resetTriggerStates();
}

namespace {

void cleanUpAndRelease(EkARSceneSubContextList& list)
{
    for (IEkEffectContext* context : list) {
        // Release frees the context only if this was the last reference, so its resources are
        // dropped explicitly first.
        context->ReleaseResources();
        context->Release();
    }
    list.clear();
}

} // namespace

void CEkARSceneContext::releaseDescription()
{
    // The keys are pointers to effects of the description, so these entries must be gone before it
    // is released; otherwise they would point at effects that may no longer exist.
    for (auto& entry : m_sceneSubContexts)
        cleanUpAndRelease(entry.second);
    m_sceneSubContexts.clear();
    m_particleRotations.clear();
    if (!m_description)
        return;
    // The event manager lets go of the description while it is still held.
    if (m_eventManager)
        m_eventManager->setDescription(nullptr);
    setScene(nullptr);
    m_registry->release(m_description);
    m_description = nullptr;
    m_descriptionPath = CEkString();
}

// Visits the sub-contexts of both groups, so that a reset or a cache clearing reaches each of
// them.
void CEkARSceneContext::forEachSubContext(const std::function<void(IEkEffectContext*)>& act)
{
    for (auto& entry : m_sceneSubContexts)
        for (IEkEffectContext* context : entry.second)
            act(context);
    for (auto& entry : m_kindSubContexts)
        for (IEkEffectContext* context : entry.second)
            act(context);
}

void CEkARSceneContext::clearCachedResources()
{
    // The description and the sub-contexts themselves stay; only their caches go, and the triggers
    // start over.
    forEachSubContext([](IEkEffectContext* context) { context->ClearCachedResources(); });
    resetTriggerStates();
    sceneStartTime = -1;
}

void CEkARSceneContext::resetState()
{
    forEachSubContext([](IEkEffectContext* context) { context->ResetState(); });
}

void CEkARSceneContext::releaseResources()
{
    // Comes first, since it still needs the event manager and the registry that are reset below.
    releaseDescription();
    for (auto& entry : m_kindSubContexts)
        cleanUpAndRelease(entry.second);
    m_kindSubContexts.clear();
    // Not made again by a later load, which is why its users check for null.
    m_eventManager.reset();
    triggerStates().clearEffectStates();
    triggerStates().clearAnimationStates();
    m_builtInSceneEffects.clear();
    m_registry.reset();
}

void CEkARSceneContext::ensureBuiltInSceneEffect(int32_t kind)
{
    // Indexing creates the entry. A kind not handled below keeps a null effect, which a lookup
    // reports just like a missing one.
    std::unique_ptr<CEkARSceneEffect>& effect = m_builtInSceneEffects[kind];
    if (effect)
        return;
    switch (kind) {
    case 0:
        effect.reset(new CEkARSceneEffectMakeup(nullptr));
        break;
    case 1:
        effect.reset(new CEkARSceneEffectSkinColor(nullptr));
        break;
    case 3:
        effect.reset(new CEkARSceneEffectCustomAvatar(nullptr));
        break;
    default:
        break;
    }
}

CEkARSceneEffect* CEkARSceneContext::builtInSceneEffect(int32_t kind) const
{
    const auto found = m_builtInSceneEffects.find(kind);
    return found == m_builtInSceneEffects.end() ? nullptr : found->second.get();
}

namespace {

// Add first: the new object may be the held one.
template <typename Object>
void replaceHeld(Object*& held, Object* object)
{
    if (object)
        object->AddRef();
    if (held)
        held->Release();
    held = object;
}

template <typename Object>
void lendHeld(Object* held, Object** out)
{
    // The borrower gets a reference of its own and must release it; with nothing held it gets
    // null.
    if (!out)
        return;
    if (held)
        held->AddRef();
    *out = held;
}

} // namespace

void CEkARSceneContext::SetHostFrame(IEkVideoFrame* frame)
{
    CEkWriteLocker lock(&m_lock);
    replaceHeld(m_hostFrame, frame);
}

void CEkARSceneContext::SetFaceInfoReceiver(IEkARSceneFaceInfoReceiver* receiver)
{
    CEkWriteLocker lock(&m_lock);
    replaceHeld(m_faceInfoReceiver, receiver);
}

void CEkARSceneContext::hostFrame(IEkVideoFrame** frame) const
{
    // The reference is added under the lock, so a setter on another thread cannot release the
    // frame between reading the pointer and adding to its count.
    CEkReadLocker lock(&m_lock);
    lendHeld(m_hostFrame, frame);
}

void CEkARSceneContext::faceInfoReceiver(IEkARSceneFaceInfoReceiver** receiver) const
{
    CEkReadLocker lock(&m_lock);
    lendHeld(m_faceInfoReceiver, receiver);
}

void CEkARSceneContext::SetDetectorMode(int32_t mode)
{
    CEkWriteLocker lock(&m_lock);
    m_detectorMode = mode;
}

void CEkARSceneContext::SetDetectorSwitch(bool on)
{
    CEkWriteLocker lock(&m_lock);
    m_detectorSwitch = on;
}

void CEkARSceneContext::RequestTrackingReset()
{
    CEkWriteLocker lock(&m_lock);
    m_trackingResetRequest = true;
}

void CEkARSceneContext::RequestSkinColorReset()
{
    CEkWriteLocker lock(&m_lock);
    m_skinColorResetRequest = true;
}

void CEkARSceneContext::RequestReload()
{
    // The flag waits for the next loadDescription call; several requests before it cause one
    // reload.
    CEkWriteLocker lock(&m_lock);
    m_reloadRequest = true;
}

int32_t CEkARSceneContext::detectorMode() const
{
    CEkReadLocker lock(&m_lock);
    return m_detectorMode;
}

bool CEkARSceneContext::detectorSwitch() const
{
    CEkReadLocker lock(&m_lock);
    return m_detectorSwitch;
}

namespace {

// Reads and clears a flag in one go, so each request is seen once. The caller must hold the write
// lock.
bool take(bool& flag)
{
    const bool was = flag;
    flag = false;
    return was;
}

} // namespace

bool CEkARSceneContext::takeTrackingResetRequest()
{
    // A write lock, although it looks like a read, because taking the request clears it.
    CEkWriteLocker lock(&m_lock);
    return take(m_trackingResetRequest);
}

bool CEkARSceneContext::takeSkinColorResetRequest()
{
    CEkWriteLocker lock(&m_lock);
    return take(m_skinColorResetRequest);
}

void CEkARSceneContext::playAudio(const CEkString& name, int32_t loopCount)
{
    if (m_audioManager)
        m_audioManager->play(name, loopCount);
}

void CEkARSceneContext::stopMusic(const CEkString& name)
{
    if (m_audioManager)
        m_audioManager->stopMusic(name);
}

const EkARSceneSubContextList* CEkARSceneContext::sceneSubContexts(const CEkARSceneEffect* effect) const
{
    // Null means the effect has no entry. An entry can also hold an empty list, when its kind
    // needs no sub-context or none could be made, so callers check both.
    const auto found = m_sceneSubContexts.find(effect);
    return found == m_sceneSubContexts.end() ? nullptr : &found->second;
}

const EkARSceneSubContextList* CEkARSceneContext::kindSubContexts(int32_t kind) const
{
    const auto found = m_kindSubContexts.find(kind);
    return found == m_kindSubContexts.end() ? nullptr : &found->second;
}

bool CEkARSceneContext::isCustomAvatarReady() const
{
    const EkARSceneSubContextList* avatars = kindSubContexts(3);
    if (!avatars || avatars->empty())
        return false;
    // The cast gives null for a context of another type, which then counts as not ready.
    const auto* avatar = dynamic_cast<const CEkCustomAvatarContext*>(avatars->front());
    return avatar && avatar->isPreloadFinished();
}

int32_t CEkARSceneContext::particleRotation(const CEkARSceneEffect* effect) const
{
    const auto found = m_particleRotations.find(effect);
    // A result of -1 means no rotation has been stored for the effect.
    return found == m_particleRotations.end() ? -1 : found->second;
}

void CEkARSceneContext::setParticleRotation(const CEkARSceneEffect* effect, int32_t rotation)
{
    m_particleRotations[effect] = rotation;
}

// Returns a new context that the caller owns, or null if the effect is missing or fails. It is
// created with the same shared setting as this context.
IEkEffectContext* CEkARSceneContext::createSubContext(IEkVideoEffect* effect) const
{
    IEkEffectContext* context = nullptr;
    if (!effect || EkFailed(effect->CreateContext(const_cast<CEkARSceneContext*>(this)->IsShared(),
                                                  &context)))
        return nullptr;
    return context;
}

void CEkARSceneContext::ensureKindSubContexts(const SEkARSceneInstanceServices& instance, int32_t kind)
{
    if (m_kindSubContexts.count(kind))
        return;
    // The entry is made before the context, so a failed creation leaves an empty list and is not
    // tried again until the resources are released.
    EkARSceneSubContextList& list = m_kindSubContexts[kind];
    IEkVideoEffect* effect = kind == 0   ? instance.effects.makeup
                             : kind == 1 ? instance.effects.skinColor
                             : kind == 3 ? instance.effects.customAvatar
                                         : nullptr;
    if (IEkEffectContext* context = createSubContext(effect))
        list.push_back(context);
}

void CEkARSceneContext::createSceneSubContexts(const SEkARSceneInstanceServices& instance)
{
    for (const CEkARSceneEffect* effect : m_description->effects) {
        if (m_sceneSubContexts.count(effect))
            continue;
        EkARSceneSubContextList& list = m_sceneSubContexts[effect];
        IEkEffectContext* context = nullptr;
        switch (effect->kind) {
        case EkSceneEffect2D:
            context = createSubContext(instance.effects.storyboard);
            break;
        case EkSceneEffect3D:
            context = createSubContext(instance.effects.storyboard3D);
            // Only a shared context loads its 3D scene ahead of the first real render.
            if (context && IsShared())
                preload3DScene(instance.effects.storyboard3D, context,
                               static_cast<const CEkARSceneEffect3D*>(effect)->source);
            break;
        case EkSceneEffectParticle:
            context = createSubContext(instance.effects.particle);
            if (context)
                setUpParticles(context, static_cast<const CEkARSceneEffectParticle&>(*effect));
            break;
        case EkSceneEffectDistortion:
            context = createSubContext(instance.effects.generalWarp);
            break;
        default:
            break;
        }
        if (context)
            list.push_back(context);
    }
}

void CEkARSceneContext::preload3DScene(IEkVideoEffect* storyboard3D, IEkEffectContext* context,
                                       const CEkString& source) const
{
    SEkCountedHolder<IEkEffectSettings> settings;
    // Without settings the preload is skipped; the sub-context is still kept.
    if (EkFailed(storyboard3D->CreateSettings(&settings.object)) || !settings.object)
        return;
    settings.object->SetStringVal(100, m_sceneDirectory + CEkString("/") + source);
    settings.object->SetTimes(0, 0, 1000000);
    // A render without frames in the preload mode loads the 3D scene only.
    storyboard3D->Render(nullptr, 0, nullptr, settings.object, context, int32_t(0x80000000u));
}

void CEkARSceneContext::setUpParticles(IEkEffectContext* context, const CEkARSceneEffectParticle& effect)
{
    SEkCountedHolder<IEkParticleSystemEffectContext> particles;
    // The holder gives the queried reference back on return. If the interface is missing, the
    // emitters are left as they are.
    if (EkFailed(context->QueryInterface(EkIID_IEkParticleSystemEffectContext,
                                         reinterpret_cast<void**>(&particles.object))))
        return;
    particles.object->SetId(-1); // follows no face until a pass places it
    // Applies the on and off values of the description, emitter by emitter, by name.
    for (const SEkARSceneParticleEmitter& emitter : effect.emitters)
        particles.object->SetEmitterEnabled(emitter.name, emitter.enabled);
}
