/*
 * Keeps the project-side state of a streaming context: effect descriptors by name, timelines, font
 * families, storyboard texts and the asset package manager. Construction fills the two descriptor
 * registries from the built-in catalogues and then from the plugin host; effect instances are
 * later made from them by name. Timelines are created and destroyed here, holding one reference
 * each, while work on their engine counterparts is passed to the owning CEkStreamingContext and
 * fails if there is no owner. Texts, fonts and the package manager are loaded on first use and
 * kept.
 */
#include "engine/streaming/context/EkStreamingContextPrivate.h"

#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/assets/packages/EkCaptionAssetPackages.h"
#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"
#include "engine/assets/packages/EkStickerAssetPackages.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/assets/packages/EkVideoFxAssetPackage.h"
#include "engine/assets/packages/EkVideoTransitionAssetPackage.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"
#include "engine/effects/framework/plugins/EkPluginVideoAppFxDesc.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/image/EkFont.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"

#include <algorithm>
#include <vector>

CEkStreamingContextPrivate::CEkStreamingContextPrivate(int32_t creationFlags,
                                                       CEkStreamingContext* owner)
    : m_creationFlags(creationFlags), m_owner(owner)
{
    registerBuiltinAppFx();
}

CEkStreamingContextPrivate::~CEkStreamingContextPrivate()
{
    // Timelines the application did not destroy are reported and let go here. Each is detached
    // before its release, because another holder of a reference may keep it alive after this
    // object is gone.
    if (!m_timelines.empty()) {
        ekCritical("There are still %d timeline object(s) undestroyed!", int(m_timelines.size()));
        for (CEkProjTimeline* timeline : m_timelines) {
            timeline->detach(this);
            timeline->release();
        }
    }
    // The registries own their descriptors, which are plain pointers and have to be deleted by
    // hand.
    for (Registry* registry : {&m_videoEffects, &m_audioEffects})
        for (auto& entry : *registry)
            delete entry.second;
}

// Registers under the descriptor's own name; the other overload lets the caller choose the key.
bool CEkStreamingContextPrivate::registerDesc(Registry* registry, CEkAppFxDesc* descriptor)
{
    return registerDesc(registry, descriptor->getName(), descriptor);
}

// Takes over the descriptor in every case. The first one under a name wins: a duplicate is deleted
// and false returned, so the caller must not touch the pointer after a failure.
bool CEkStreamingContextPrivate::registerDesc(Registry* registry, const CEkByteArray& name,
                                              CEkAppFxDesc* descriptor)
{
    if (!registry->emplace(name, descriptor).second) {
        delete descriptor;
        return false;
    }
    return true;
}

void CEkStreamingContextPrivate::registerBuiltinAppFx()
{
    // One row for video and one for audio, so that both catalogues go through the same loop. Each
    // row pairs its functions with the registry they fill and the message for a failure.
    const struct {
        void (*names)(std::vector<CEkByteArray>*);
        CEkAppFxDesc* (*create)(const char*);
        Registry* registry;
        const char* failure;
    } catalogues[] = {
        {EkGetBuiltinAppFxNames, EkCreateAppFxDesc, &m_videoEffects,
         "Failed to create video AppFx descriptor of %s"},
        {EkGetBuiltinAudioAppFxNames, EkCreateAudioAppFxDesc, &m_audioEffects,
         "Failed to create audio AppFx descriptor of %s"},
    };
    for (const auto& catalogue : catalogues) {
        std::vector<CEkByteArray> names;
        catalogue.names(&names);
        for (const CEkByteArray& name : names) {
            // The key is the catalogue's name, not the one the descriptor reports. A descriptor
            // that cannot be made is logged and skipped, and the remaining names are still
            // registered.
            if (CEkAppFxDesc* descriptor = catalogue.create(name.constData()))
                registerDesc(catalogue.registry, name, descriptor);
            else
                ekCritical(catalogue.failure, name.constData());
        }
    }
    // Comes after the catalogues, so a built-in video effect keeps its name when a plugin brings
    // the same one.
    registerPluginAppFx();
}

void CEkStreamingContextPrivate::registerPluginAppFx()
{
    CXfxpHost* host = CXfxpHost::instance();
    // One engine descriptor serves for setting up every plugin. Without a host, a plugin or this
    // descriptor, no plugin effects are registered and nothing is logged.
    IEkEffectDescriptor* engine = nullptr;
    if (!host || host->pluginCount() == 0 ||
        EkCreateVideoEffectDescriptor("plugin video fx", &engine) < 0 || !engine)
        return;
    for (unsigned i = 0; i < host->pluginCount(); ++i) {
        auto* descriptor = new CEkPluginVideoAppFxDesc(host->pluginAt(i));
        // The name is tested here although registerDesc would also refuse a duplicate. A plugin
        // that fails to initialise or whose name is taken is deleted in the else branch, and any
        // other is handed over, so each descriptor is deleted at most once.
        if (descriptor->initPlugin(engine) && !m_videoEffects.count(descriptor->getName()))
            registerDesc(&m_videoEffects, descriptor);
        else
            delete descriptor;
    }
    // Gives back the reference obtained from EkCreateVideoEffectDescriptor, once the loop no
    // longer needs it.
    engine->Release();
}

// Ownership passes to the registry. False means the name was taken and the descriptor has already
// been deleted.
bool CEkStreamingContextPrivate::registerVideoAppFxDesc(CEkAppFxDesc* descriptor)
{
    return registerDesc(&m_videoEffects, descriptor);
}

bool CEkStreamingContextPrivate::registerAudioAppFxDesc(CEkAppFxDesc* descriptor)
{
    return registerDesc(&m_audioEffects, descriptor);
}

CEkAppFxDesc* CEkStreamingContextPrivate::findDesc(const Registry& registry, const CEkString& name)
{
    // The registry's keys are byte arrays, so the name is converted to UTF-8 for the lookup.
    const auto found = registry.find(name.toUtf8());
    return found == registry.end() ? nullptr : found->second;
}

CEkAppFxDesc* CEkStreamingContextPrivate::findVideoAppFxDesc(const CEkString& name) const
{
    return findDesc(m_videoEffects, name);
}

// A null name is refused silently, while a name the registry does not hold is logged with the
// caller's message. Both give null.
CEkAppFxInstance* CEkStreamingContextPrivate::createInstance(const Registry& registry,
                                                             const CEkString& name,
                                                             const char* unknownMessage)
{
    if (name.isNull())
        return nullptr;
    CEkAppFxDesc* descriptor = findDesc(registry, name);
    if (!descriptor) {
        ekCritical("%s%s", unknownMessage, name.toUtf8().constData());
        return nullptr;
    }
    return descriptor->createInstance();
}

CEkAppFxInstance* CEkStreamingContextPrivate::createVideoAppFxInstance(const CEkString& name)
{
    // Effects that draw packages look their files up through the manager.
    CEkAppFxInstance* instance = createInstance(m_videoEffects, name, "Unknown video AppFx name ");
    // The manager is created on demand, so a failed lookup does not bring it into being.
    if (instance)
        instance->setAssetPackageManager(getAssetPackageManager());
    return instance;
}

// Unlike the video effects, audio instances are not given a package manager.
CEkAppFxInstance* CEkStreamingContextPrivate::createAudioAppFxInstance(const CEkString& name)
{
    return createInstance(m_audioEffects, name, "Unknown audio AppFx name ");
}

// An empty cache counts as not loaded. If the resource cannot be opened, the result is empty and
// the next call tries again; once some text has been read, the file is not opened any more.
CEkString CEkStreamingContextPrivate::cachedResourceText(CEkString* cache, const char* resource)
{
    if (!cache->isEmpty())
        return *cache;
    CEkFile file{CEkString(resource)};
    if (file.open(CEkIODevice::ReadOnly))
        *cache = CEkString::fromUtf8(file.readAll());
    return *cache;
}

CEkString CEkStreamingContextPrivate::defaultCaptionDescription()
{
    // The fade setting matters only while the cache is empty, so a change of the setting has to
    // empty it.
    return cachedResourceText(&m_defaultCaptionDescription,
                              m_captionFade ? ":/appfx/storyboard/default-caption.xml"
                                            : ":/appfx/storyboard/no-fade-caption.xml");
}

CEkString CEkStreamingContextPrivate::defaultCaptionContextDescription()
{
    return cachedResourceText(&m_captionContextDescription,
                              ":/appfx/storyboard/default-caption-context.xml");
}

CEkString CEkStreamingContextPrivate::themeEndingDescription()
{
    return cachedResourceText(&m_themeEndingDescription, ":/appfx/storyboard/theme-ending.xml");
}

void CEkStreamingContextPrivate::setCaptionFade(bool fade)
{
    m_captionFade = fade;
    // Drops the text loaded for the former setting; the next request reads the matching resource.
    m_defaultCaptionDescription = CEkString();
}

// Adds each font file to the application once and remembers its family by path, so repeated calls
// do not register the font again. An empty string means no family could be found.
CEkString CEkStreamingContextPrivate::getFontFamily(const CEkString& fontFilePath)
{
    if (fontFilePath.isEmpty())
        return {};
    const auto cached = m_fontFamilies.find(fontFilePath);
    if (cached != m_fontFamilies.end())
        return cached->second.first;
    const int fontId = EkAddApplicationFont(fontFilePath);
    // Failures here and below are not remembered, so a later call for the same path tries the file
    // again.
    if (fontId < 0)
        return {};
    const CEkStringList families = EkApplicationFontFamilies(fontId);
    if (families.empty())
        return {};
    // The font id is kept beside the name. Of a file with several families only the first is
    // stored and returned.
    m_fontFamilies.emplace(fontFilePath, std::make_pair(families.front(), fontId));
    return families.front();
}

bool CEkStreamingContextPrivate::checkVideoSize(uint32_t width, uint32_t height, bool skipAlignment)
{
    return EkCheckVideoSize(width, height, m_creationFlags, skipAlignment);
}

// Does more than check: for valid parameters it creates the timeline and records it. Null means
// the parameters were refused.
CEkProjTimeline* CEkStreamingContextPrivate::checkTimelineParameters(
    const SEkVideoResolution& video, const SEkRational& frameRate, const SEkAudioResolution& audio,
    int32_t timelineFlags)
{
    if (!EkCheckTimelineParameters(video, frameRate, audio, m_creationFlags))
        return nullptr;
    auto* timeline = new CEkProjTimeline(this, video, frameRate, audio, timelineFlags);
    // This reference belongs to m_timelines and is given back by destroyTimeline or the
    // destructor. No further one is taken for the caller, whose pointer is good only as long as
    // the timeline stays registered, unless it adds its own.
    timeline->addRef();
    m_timelines.insert(timeline);
    return timeline;
}

bool CEkStreamingContextPrivate::destroyTimeline(CEkProjTimeline* timeline, bool checkNesting)
{
    // The pointer is only compared until it is found, so null or a timeline already destroyed
    // gives false without being dereferenced.
    const auto found = m_timelines.find(timeline);
    if (found == m_timelines.end())
        return false;
    // Refuses to destroy a timeline that another one still plays. If A contains B, destroying B
    // returns false and changes nothing until A is destroyed or no longer uses it. Without
    // checkNesting this test is left out.
    if (checkNesting) {
        for (CEkProjTimeline* other : m_timelines) {
            if (other == timeline)
                continue;
            std::vector<CEkProjTimeline*> played;
            other->collectNestedTimelines(&played);
            if (std::find(played.begin(), played.end(), timeline) != played.end())
                return false;
        }
    }
    // The order matters: the engine's timeline goes first, while the project timeline is still
    // attached and registered. The release comes last, as it may free the object.
    destroyEngineTimeline(timeline);
    timeline->detach(this);
    m_timelines.erase(found);
    timeline->release();
    return true;
}

// Without an owner the answer is -1, which falls under the zero-or-less failure that callers of
// ensureEngineTimeline test for.
int32_t CEkStreamingContextPrivate::ensureEngineTimeline(CEkProjTimeline* timeline)
{
    return m_owner ? m_owner->ensureEngineTimeline(timeline) : -1;
}

int32_t CEkStreamingContextPrivate::createEngineTimeline(CEkProjTimeline* timeline,
                                                         const EkEngineTimelineIds& ids)
{
    return m_owner ? m_owner->createEngineTimeline(timeline, ids) : -1;
}

void CEkStreamingContextPrivate::destroyEngineTimeline(CEkProjTimeline* timeline)
{
    if (m_owner)
        m_owner->destroyEngineTimeline(timeline);
}

void CEkStreamingContextPrivate::notifyProjectObjectDetached(CEkProjObject* object)
{
    if (m_owner)
        m_owner->notifyProjectObjectDetached(object);
}

bool CEkStreamingContextPrivate::releaseEffectContextResources(IEkEffectContext* context)
{
    // The engine is only looked up, not started. With no owner or no engine the result is false.
    CEkStreamingEngine* engine = m_owner ? m_owner->engine() : nullptr;
    return engine && engine->releaseEffectContextResources(context);
}

// Creates the manager on the first request and gives it this object as its project context before
// anyone can use it. This object keeps ownership; callers get a plain pointer.
CEkAssetPackageManager* CEkStreamingContextPrivate::getAssetPackageManager()
{
    if (!m_assetPackageManager) {
        m_assetPackageManager = std::make_unique<CEkAssetPackageManager>();
        m_assetPackageManager->setProjectContext(this);
    }
    return m_assetPackageManager.get();
}

CEkString CEkStreamingContextPrivate::packageRootDir()
{
    // Asking for the folder is enough to create the manager.
    return getAssetPackageManager()->installRoot();
}

IEkVideoFxAssetPackage* CEkStreamingContextPrivate::getVideoFxPackage(const CEkString& id)
{
    return getAssetPackageManager()->getVideoFxPackage(id);
}

IEkVideoTransitionAssetPackage*
CEkStreamingContextPrivate::getVideoTransitionPackage(const CEkString& id)
{
    return getAssetPackageManager()->getVideoTransitionPackage(id);
}

IEkCaptionStyleAssetPackage* CEkStreamingContextPrivate::getCaptionStylePackage(const CEkString& id)
{
    return getAssetPackageManager()->getCaptionStylePackage(id);
}

IEkCaptionContextAssetPackage*
CEkStreamingContextPrivate::getCaptionContextPackage(const CEkString& id)
{
    return getAssetPackageManager()->getCaptionContextPackage(id);
}

IEkCaptionRendererAssetPackage*
CEkStreamingContextPrivate::getCaptionRendererPackage(const CEkString& id)
{
    return getAssetPackageManager()->getCaptionRendererPackage(id);
}

// The asset type picks one of three separate lookups, so an id is searched only among packages of
// that type. Any other type gives null.
IEkCaptionAnimationAssetPackage*
CEkStreamingContextPrivate::getCaptionAnimationPackage(const CEkString& id, int32_t assetType)
{
    CEkAssetPackageManager* manager = getAssetPackageManager();
    switch (assetType) {
    case EkAssetPackageType::CaptionAnimation:
        return manager->getCaptionAnimationPackage(id);
    case EkAssetPackageType::CaptionInAnimation:
        return manager->getCaptionInAnimationPackage(id);
    case EkAssetPackageType::CaptionOutAnimation:
        return manager->getCaptionOutAnimationPackage(id);
    default:
        return nullptr;
    }
}

IEkAnimatedStickerAssetPackage*
CEkStreamingContextPrivate::getAnimatedStickerPackage(const CEkString& id)
{
    return getAssetPackageManager()->getAnimatedStickerPackage(id);
}

// Works like the caption version, with the three sticker animation types; a caption type passed
// here falls to the default and gives null.
IEkStickerAnimationAssetPackage*
CEkStreamingContextPrivate::getStickerAnimationPackage(const CEkString& id, int32_t kind)
{
    CEkAssetPackageManager* manager = getAssetPackageManager();
    switch (kind) {
    case EkAssetPackageType::AnimatedStickerAnimation:
        return manager->getAnimatedStickerAnimationPackage(id);
    case EkAssetPackageType::AnimatedStickerInAnimation:
        return manager->getAnimatedStickerInAnimationPackage(id);
    case EkAssetPackageType::AnimatedStickerOutAnimation:
        return manager->getAnimatedStickerOutAnimationPackage(id);
    default:
        return nullptr;
    }
}

IEkCompoundCaptionAssetPackage*
CEkStreamingContextPrivate::getCompoundCaptionPackage(const CEkString& id)
{
    return getAssetPackageManager()->getCompoundCaptionPackage(id);
}

IEkThemeAssetPackage* CEkStreamingContextPrivate::getThemePackage(const CEkString& id)
{
    return getAssetPackageManager()->getThemePackage(id);
}

// Reports that no size is available and leaves both output values untouched, so callers must not
// read them after false.
bool CEkStreamingContextPrivate::getCafSequenceSize(const CEkString&, int32_t*, int32_t*)
{
    return false;
}
