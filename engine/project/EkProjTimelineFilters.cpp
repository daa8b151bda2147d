// The timeline's video effects and how its filters follow track edits.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkPackagedVideoFx.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

// Only the in point is held against the timeline's length. On a timeline of 1000, an effect at 900
// lasting 500 passes, while one at 1000 is refused and logged.
bool CEkProjTimeline::checkTimelineVideoFxRange(int64_t inPoint, int64_t duration) const
{
    if (!isAttached() || inPoint < 0 || duration <= 0)
        return false;
    if (inPoint >= m_duration) {
        ekCritical("Timeline video Fx go beyond timeline duration!");
        return false;
    }
    return true;
}

// Sets the id and range before the effect is listed, because the list reads both on insert. The
// result carries its creation reference, which listTimelineVideoFx gives back.
CEkProjTimelineVideoFx* CEkProjTimeline::makeTimelineVideoFx(CEkAppFxInstance* instance,
                                                             int64_t inPoint, int64_t duration,
                                                             const CEkString& packageId)
{
    instance->setFilterId(takeFilterId());
    instance->setCreationSequence(m_creationSequence++);
    auto* fx = new CEkProjTimelineVideoFx(this, instance, context(), packageId);
    fx->setInitialRange(inPoint, inPoint + duration);
    return fx;
}

// Consumes the caller's reference to fx in every case. Once listed, the effect lives on through
// the list's reference, plus one more for out if asked for; out is not written on failure. The
// change notice goes out before the mutex is taken.
bool CEkProjTimeline::listTimelineVideoFx(CEkProjTimelineVideoFx* fx, CEkProjTimelineVideoFx** out)
{
    if (fx->getInstance()->getAuxiliaryFileCount() > 0)
        notifyTimelineChanged(this);
    bool listed;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        listed = m_filterLists[VideoFxList]->insert(fx);
    }
    // An effect that was not listed has no list to detach it later, so it is detached here before
    // its last release.
    if (!listed)
        fx->detach(context());
    else if (out) {
        fx->addRef();
        *out = fx;
    }
    fx->release();
    return listed;
}

bool CEkProjTimeline::addBuiltinTimelineVideoFx(const CEkString& name, int64_t inPoint,
                                                int64_t duration, CEkProjTimelineVideoFx** fx)
{
    // Name and range are checked before an instance is created, so a refused call uses up no
    // filter id or creation number.
    if (name.isEmpty() || !checkTimelineVideoFxRange(inPoint, duration))
        return false;
    CEkAppFxInstance* instance = createVideoFxInstance(name);
    if (!instance)
        return false;
    return listTimelineVideoFx(makeTimelineVideoFx(instance, inPoint, duration, CEkString()), fx);
}

bool CEkProjTimeline::addPackagedTimelineVideoFx(const CEkString& packageId, int64_t inPoint,
                                                 int64_t duration, CEkProjTimelineVideoFx** fx)
{
    if (!checkTimelineVideoFxRange(inPoint, duration))
        return false;
    // The package is instantiated for the timeline's current aspect ratio, and its id stays with
    // the effect.
    CEkAppFxInstance* instance =
        EkCreatePackagedVideoFxInstance(context(), packageId, m_aspectRatioFlag);
    if (!instance)
        return false;
    return listTimelineVideoFx(makeTimelineVideoFx(instance, inPoint, duration, packageId), fx);
}

// Returns the effect that followed the removed one, or null at the end, so a caller can delete
// while walking. No reference is added to the returned effect. The notice depends on the
// instance's auxiliary files, so it is sent before removal detaches the effect.
CEkProjTimelineVideoFx* CEkProjTimeline::removeTimelineVideoFx(CEkProjTimelineVideoFx* fx)
{
    if (!fx || !isAttached() || !fx->getInstance())
        return nullptr;
    if (fx->getInstance()->getAuxiliaryFileCount() > 0)
        notifyTimelineChanged(this);
    std::lock_guard<std::mutex> lock(m_filterListLock);
    return static_cast<CEkProjTimelineVideoFx*>(m_filterLists[VideoFxList]->remove(fx));
}

CEkProjTimelineVideoFx* CEkProjTimeline::getFirstTimelineVideoFx() const
{
    if (!isAttached())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_filterListLock);
    return static_cast<CEkProjTimelineVideoFx*>(m_filterLists[VideoFxList]->first());
}

// Gives null after the last effect and also for one that is not in this list, so a walk that
// removes effects should continue from the result of the removal.
CEkProjTimelineVideoFx*
CEkProjTimeline::getNextTimelineVideoFx(const CEkProjTimelineVideoFx* fx) const
{
    if (!isAttached())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_filterListLock);
    return static_cast<CEkProjTimelineVideoFx*>(m_filterLists[VideoFxList]->next(fx));
}

// Timeline video effects are left out and keep their times when tracks are edited. One lock covers
// all three lists, so an engine lookup can't see some shifted and others not; the lists themselves
// never lock.
void CEkProjTimeline::shiftFiltersForInsert(int64_t position, int64_t length)
{
    std::lock_guard<std::mutex> lock(m_filterListLock);
    for (FilterListKind kind : {AnimatedStickerList, CaptionList, CompoundCaptionList})
        m_filterLists[kind]->shiftForInsert(position, length);
}

// Uses the same three lists and single lock as the insert case. Filters can be removed here, so a
// borrowed filter pointer may be dead after this call.
void CEkProjTimeline::shiftFiltersForRemove(int64_t start, int64_t length)
{
    std::lock_guard<std::mutex> lock(m_filterListLock);
    for (FilterListKind kind : {AnimatedStickerList, CaptionList, CompoundCaptionList})
        m_filterLists[kind]->shiftForRemove(start, length);
}
