/*
 * Joins a track's transitions to the engine by passing the engine's requests to an effect instance
 * and, for video, to a list of sub-effects. The clips on either side are looked up in the track by
 * index at each call, so that index must be kept current. One mutex guards the duration, match
 * mode and engine values. A video transition owns a reference to each sub-effect and rebuilds the
 * list when the timeline's aspect ratio changes.
 */
#include "engine/project/EkProjTransition.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkCustomEffectRelease.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <algorithm>

namespace {

using Lock = std::lock_guard<std::mutex>;

} // namespace

// Without a context the duration starts at 1000000. The starting value is stored as given; only
// setDuration applies MinDuration.
CEkProjTransition::CEkProjTransition(int32_t objectType, CEkProjTrack* track,
                                     int32_t sourceClipIndex, int32_t kind,
                                     CEkAppFxInstance* instance, IEkProjectContext* context)
    : CEkProjAppFx(objectType, instance, context), m_track(track),
      m_sourceClipIndex(sourceClipIndex), m_kind(kind),
      m_duration(context ? context->defaultTransitionDuration() : 1000000)
{
}

// Clearing the track makes both clip lookups return null from here on.
void CEkProjTransition::detach(IEkProjectContext* context)
{
    m_track = nullptr;
    CEkProjAppFx::detach(context);
}

CEkProjClip* CEkProjTransition::getSourceClip() const
{
    return m_track && isAttached() ? m_track->getClipByIndex(m_sourceClipIndex) : nullptr;
}

CEkProjClip* CEkProjTransition::getDestinationClip() const
{
    return m_track && isAttached() ? m_track->getClipByIndex(m_sourceClipIndex + 1) : nullptr;
}

int64_t CEkProjTransition::getDuration() const
{
    Lock lock(m_lock);
    return m_duration;
}

int32_t CEkProjTransition::getMatchMode() const
{
    Lock lock(m_lock);
    return m_matchMode;
}

// The timeline is notified before m_lock is taken. The mutex is not recursive, so a getter called
// on the same thread while it is held would deadlock. A duration of 100000 is stored as 250000.
void CEkProjTransition::setDuration(int64_t duration, int32_t matchMode)
{
    notifyTimelineChanged(m_track ? m_track->getTimeline() : nullptr);
    Lock lock(m_lock);
    m_matchMode = matchMode;
    m_duration = std::max(duration, MinDuration);
}

// Returns true even without an instance, leaving a null descriptor, so callers must look at the
// pointer as well. getSubFxEngineDescriptor differs: it returns true only when a descriptor was
// filled in.
bool CEkProjTransition::getEngineEffectDescriptor(IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return false;
    *descriptor = nullptr;
    if (getInstance())
        getInstance()->getDescriptor()->getEngineEffectDescriptor(descriptor);
    return true;
}

// Writes to the output only when there is an instance, whereas getSubFxEngineEffect sets it to
// null first.
void CEkProjTransition::getEngineEffect(IEkEffectContext** effect)
{
    if (effect && getInstance())
        getInstance()->getEngineEffect(effect, true);
}

bool CEkProjTransition::setupEffectSettings(IEkEffectSettings* settings, int64_t, int64_t)
{
    if (!settings || !getInstance())
        return false;
    getInstance()->setupEffectSettings(settings);
    return true;
}

float CEkProjTransition::getEngineFactor()
{
    Lock lock(m_lock);
    return m_engineFactor;
}

bool CEkProjTransition::getEngineFlag()
{
    Lock lock(m_lock);
    return m_engineFlag;
}

bool CEkProjTransition::getSubFxEngineDescriptor(int index, IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return false;
    *descriptor = nullptr;
    CEkAppFxInstance* fx = subFx(index);
    if (!fx)
        return false;
    fx->getDescriptor()->getEngineEffectDescriptor(descriptor);
    return *descriptor != nullptr;
}

void CEkProjTransition::getSubFxEngineEffect(int index, IEkEffectContext** effect)
{
    if (!effect)
        return;
    *effect = nullptr;
    if (CEkAppFxInstance* fx = subFx(index))
        fx->getEngineEffect(effect, true);
}

bool CEkProjTransition::setupSubFxSettings(int index, IEkEffectSettings* settings)
{
    CEkAppFxInstance* fx = subFx(index);
    if (!settings || !fx)
        return false;
    fx->setupEffectSettings(settings);
    return true;
}

// Drops the references still held if detach did not run; after detach the list is empty.
CEkProjVideoTransition::~CEkProjVideoTransition()
{
    for (CEkAppFxInstance* fx : m_subFx)
        fx->release();
}

// An index outside the list gives null, which the base class's sub-effect methods take to mean
// there is none.
CEkAppFxInstance* CEkProjVideoTransition::subFx(int index) const
{
    return index >= 0 && index < getSubFxCount() ? m_subFx[size_t(index)] : nullptr;
}

// Engine effects go first, because release may destroy the instance. Clearing the list keeps the
// destructor from releasing the same references again.
void CEkProjVideoTransition::releaseSubFx(IEkProjectContext* context)
{
    for (CEkAppFxInstance* fx : m_subFx) {
        fx->releaseEngineEffects(context);
        fx->release();
    }
    m_subFx.clear();
}

// The sub-effects and the custom effect's callback are let go before the base class detaches,
// while getInstance() still gives the instance the callback belongs to.
void CEkProjVideoTransition::detach(IEkProjectContext* context)
{
    releaseSubFx(context);
    if (m_sourceKind == EkCustomFxSource)
        EkReleaseCustomVideoEffectCallback(getInstance());
    CEkProjTransition::detach(context);
}

void CEkProjVideoTransition::onTimelineAspectRatioChanged(uint32_t aspectFlag)
{
    CEkAppFxInstance* instance = getInstance();
    if (!isAttached() || m_sourceKind != EkPackagedFxSource || m_packageId.isEmpty() || !instance)
        return;
    const IEkVideoTransitionAssetPackage* package =
        context()->getVideoTransitionPackage(m_packageId);
    // Returning here, before any setting is written, keeps the previous files and sub-effects
    // together.
    if (!package || !package->isUsable())
        return;
    if (package->is3D()) {
        instance->setStringVal("Description File", package->transition3dFilePath(aspectFlag));
        // The background is black, with alpha 0 when the package wants none and 1 otherwise.
        instance->setColorVal("Background Color",
                              {0.0f, 0.0f, 0.0f, package->noBackground() ? 0.0f : 1.0f});
    }
    else {
        instance->setStringVal("Mask Description File", package->wipeMaskFilePath(aspectFlag));
        instance->setStringVal("Overlay Description File",
                               package->wipeOverlayFilePath(aspectFlag));
        instance->setBooleanVal("No Background", package->noBackground());
    }
    loadPackageSubFx(*package, aspectFlag);
}

// Replaces the whole list. A filter whose instance can't be created is skipped, so list indices
// may differ from the package's: if filter 1 of 0 to 2 fails, sub-effect 1 is filter 2.
void CEkProjVideoTransition::loadPackageSubFx(const IEkVideoTransitionAssetPackage& package,
                                              uint32_t aspectFlag)
{
    releaseSubFx(context());
    for (int i = 0; i < package.filterCount(); ++i) {
        CEkAppFxInstance* fx = createVideoFxInstance(CEkString("Storyboard"));
        if (!fx)
            continue;
        fx->setStringVal("Description File", package.filterDescriptionFilePath(i, aspectFlag));
        fx->setBooleanVal("No Background", true);
        fx->setBooleanVal("Stretch Time", true);
        // The list takes over the reference from creation, which releaseSubFx or the destructor
        // gives back.
        m_subFx.push_back(fx);
    }
}
