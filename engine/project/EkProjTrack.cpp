/*
 * Supplies the steps a track's edits are built from: finding clips by index or time, inserting,
 * taking and shifting them, storing and re-keying transitions, and refusing edits that would
 * disturb a theme's title or trailer. m_clips and m_inPoints run in parallel, and the searches by
 * time read the second, so both must change together. Transitions are keyed by the index of the
 * clip before the cut and do not follow when clips are renumbered; renumberTransitions does that
 * separately. The small placement helpers check no ranges and leave that to their callers.
 */
#include "engine/project/EkProjTrack.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrackEditScope.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjectContext.h"

#include <algorithm>
#include <iterator>
#include <vector>

CEkProjTrack::CEkProjTrack(CEkProjTimeline* timeline, int32_t trackType, int32_t objectType,
                           int32_t index, IEkProjectContext* context)
    : CEkProjObject(objectType, context), m_timeline(timeline), m_trackType(trackType),
      m_index(index)
{
    // Every kind gets its list here, so the rest of the code can use the lists without null tests.
    for (auto& list : m_filterLists)
        list = std::make_unique<CEkProjTrackFilterList>(this);
}

// Gives back the references the track still holds but detaches nothing. After detach the
// containers are already empty and the loops do nothing.
CEkProjTrack::~CEkProjTrack()
{
    {
        std::lock_guard<std::mutex> lock(m_filterLock);
        for (auto& list : m_filterLists)
            list.reset();
    }
    for (const auto& [index, transition] : m_transitions) {
        if (transition)
            transition->release();
    }
    for (CEkProjClip* clip : m_clips)
        clip->release();
}

// Each transition and clip is detached before it is released, as the release may be the last one.
// The timeline pointer is cleared after that, and the base class is detached last.
void CEkProjTrack::detach(IEkProjectContext* context)
{
    for (const auto& [index, transition] : m_transitions) {
        if (!transition)
            continue;
        transition->detach(context);
        transition->release();
    }
    m_transitions.clear();
    for (CEkProjClip* clip : m_clips) {
        clip->detach(context);
        clip->release();
    }
    m_clips.clear();
    m_inPoints.clear();
    {
        std::lock_guard<std::mutex> lock(m_filterLock);
        for (auto& list : m_filterLists)
            list->clear();
    }
    m_timeline = nullptr;
    CEkProjObject::detach(context);
}

CEkProjClip* CEkProjTrack::getClipByIndex(int index) const
{
    if (!isAttached() || index < 0 || index >= getClipCount())
        return nullptr;
    return m_clips[size_t(index)];
}

CEkProjClip* CEkProjTrack::getClipByTimelinePosition(int64_t position) const
{
    if (!isAttached())
        return nullptr;
    // Finds the last clip starting at or before the position. With in points 0, 40 and 100,
    // position 40 gives the iterator at 100 and so clip 1. If that clip ends at 80, position 90
    // lies in a gap and answers null.
    const auto after = std::upper_bound(m_inPoints.begin(), m_inPoints.end(), position);
    if (after == m_inPoints.begin())
        return nullptr;
    CEkProjClip* clip = m_clips[size_t(after - m_inPoints.begin() - 1)];
    return position < clip->m_outPoint ? clip : nullptr;
}

CEkProjTransition* CEkProjTrack::getTransitionBySourceClipIndex(int sourceClipIndex) const
{
    // The last clip has no cut after it, so its index is refused along with larger ones.
    if (!isAttached() || m_clips.empty() || sourceClipIndex >= getClipCount() - 1)
        return nullptr;
    return m_transitions.find(sourceClipIndex);
}

void CEkProjTrack::getVolumeGain(float* left, float* right) const
{
    std::shared_lock<std::shared_mutex> lock(m_gainLock);
    m_gain.get(left, right);
}

void CEkProjTrack::setVolumeGain(float left, float right)
{
    std::unique_lock<std::shared_mutex> lock(m_gainLock);
    m_gain.set(left, right);
}

void CEkProjTrack::notify()
{
    // The flag keeps nested steps of one edit from dropping the engine timeline again. It must be
    // clear when a new edit starts, or that edit would go unannounced.
    if (m_notifiedInEdit)
        return;
    m_notifiedInEdit = true;
    notifyTimelineChanged(m_timeline);
}

// The range starts with the clip at first itself, and a negative count runs to the end: of five
// clips, first 2 and count -1 shift clips 2, 3 and 4. Only the stored numbers change, so the
// caller must make the matching insertion or removal in the containers.
void CEkProjTrack::shiftClipsAfter(int first, int count, int indexDelta, int64_t timeDelta)
{
    const int end = count < 0 ? getClipCount() : std::min(getClipCount(), first + count);
    if (first >= end)
        return;
    const auto begin = m_clips.begin() + first;
    const auto stop = m_clips.begin() + end;
    for (auto clip = begin; clip != stop; ++clip) {
        CEkProjClip* shifted = *clip;
        shifted->m_index += indexDelta;
        shifted->m_inPoint += timeDelta;
        shifted->m_outPoint += timeDelta;
    }
    // A change of index alone leaves the in points as they are, so m_inPoints needs no update.
    if (timeDelta == 0)
        return;
    for (int i = first; i < end; ++i)
        m_inPoints[size_t(i)] += timeDelta;
}

// With in points 0, 40 and 100, position 40 answers 1, 41 answers 2 and 101 answers 3, the clip
// count, which serves as an append index.
int CEkProjTrack::firstClipIndexAtOrAfter(int64_t position) const
{
    return int(std::lower_bound(m_inPoints.begin(), m_inPoints.end(), position) -
               m_inPoints.begin());
}

// The clip's in point must be set beforehand, since it is copied into m_inPoints. Later clips keep
// their old m_index until shiftClipsAfter corrects them.
void CEkProjTrack::insertClipAt(int index, CEkProjClip* clip)
{
    clip->m_index = index;
    m_clips.insert(m_clips.begin() + index, clip);
    m_inPoints.insert(m_inPoints.begin() + index, clip->m_inPoint);
}

// The track's reference passes to the caller, who must insert the clip again or release it.
// Neither its own index nor those of the clips after it are adjusted.
CEkProjClip* CEkProjTrack::takeClipAt(int index)
{
    CEkProjClip* clip = m_clips[size_t(index)];
    m_clips.erase(m_clips.begin() + index);
    m_inPoints.erase(m_inPoints.begin() + index);
    return clip;
}

// Finds the entry through the clip's m_index, which must be current. The new value must keep
// m_inPoints sorted, or the binary searches go wrong. The out point stays as it is.
void CEkProjTrack::rekeyInPoint(CEkProjClip* clip, int64_t inPoint)
{
    clip->m_inPoint = inPoint;
    m_inPoints[size_t(clip->m_index)] = inPoint;
}

bool CEkProjTrack::storeTransition(int sourceClipIndex, CEkProjTransition* transition)
{
    if (!transition || m_transitions.contains(sourceClipIndex))
        return false;
    // The table holds a reference of its own, so the caller still has to give up the one it came
    // with.
    transition->addRef();
    transition->setSourceClipIndex(sourceClipIndex);
    m_transitions.insert(sourceClipIndex, transition);
    return true;
}

// Takes the entry out together with the table's reference, which the caller then owns;
// dropTransition is the usual way to end it.
CEkProjTransition* CEkProjTrack::takeTransitionAfter(int sourceClipIndex)
{
    return m_transitions.take(sourceClipIndex);
}

void CEkProjTrack::dropTransition(CEkProjTransition* transition)
{
    // Null is accepted so that removeTransitionAfter also works on a cut without a transition.
    if (!transition)
        return;
    transition->detach(m_timeline ? m_timeline->context() : context());
    transition->release();
}

void CEkProjTrack::removeTransitionAfter(int sourceClipIndex)
{
    dropTransition(takeTransitionAfter(sourceClipIndex));
}

CEkProjTransition* CEkProjTrack::addAudioTransitionAt(int sourceClipIndex,
                                                      CEkAppFxInstance* instance)
{
    CEkProjRef<CEkProjTransition> transition(
        new CEkProjAudioTransition(this, sourceClipIndex, instance, context()));
    // When the cut is taken, the new transition is detached before the local reference lets it go.
    // On success the returned pointer is borrowed and kept alive by the table's reference.
    if (!storeTransition(sourceClipIndex, transition.get())) {
        transition->detach(context());
        return nullptr;
    }
    return transition.get();
}

void CEkProjTrack::addDefaultTransition(int sourceClipIndex)
{
    if (!isAttached() || m_transitions.contains(sourceClipIndex))
        return;
    CEkProjRef<CEkProjTransition> transition(createDefaultTransition(sourceClipIndex));
    // A default transition that could not be created arrives here as null, and storeTransition
    // turns it down.
    storeTransition(sourceClipIndex, transition.get());
}

void CEkProjTrack::addAutomaticTransitionAfter(int sourceClipIndex)
{
    if (context()->creationFlags() & IEkProjectContext::NoAutomaticTransitions)
        return;
    if (sourceClipIndex < 0 || sourceClipIndex + 1 >= getClipCount())
        return;
    // The clips must touch exactly: an out point of 80 followed by an in point of 80 gets a
    // transition, while 81 leaves a gap and gets none.
    if (m_clips[size_t(sourceClipIndex)]->m_outPoint ==
        m_clips[size_t(sourceClipIndex + 1)]->m_inPoint)
        addDefaultTransition(sourceClipIndex);
}

void CEkProjTrack::renumberTransitions(int first, int last, int delta)
{
    // A transition that loses its key is detached and released here, as the table itself only
    // hands it over.
    m_transitions.renumber(first, last, delta,
                           [this](CEkProjTransition* dropped) { dropTransition(dropped); });
}

int32_t CEkProjTrack::themeRoleAt(int index) const
{
    // Audio tracks and indexes out of range count as ordinary, so the checks below can ask for
    // clip 0 or the last clip of an empty track. The type test also makes the cast below valid.
    if (m_trackType != VideoTrack || index < 0 || index >= getClipCount())
        return CEkProjVideoClip::Ordinary;
    return static_cast<const CEkProjVideoClip*>(m_clips[size_t(index)])->getThemeRole();
}

// The position is the index before which the clip goes, so the clip count means appending. Only
// the two ends are guarded; between title and trailer everything is allowed.
bool CEkProjTrack::checkThemeInsertion(int position) const
{
    if (position == 0 && themeRoleAt(0) == CEkProjVideoClip::ThemeTitle) {
        ekCritical("Inserting video clip before theme title is not allowed!");
        return false;
    }
    if (position == getClipCount() &&
        themeRoleAt(getClipCount() - 1) == CEkProjVideoClip::ThemeTrailer) {
        ekCritical("Inserting video clip after theme trailer is not allowed!");
        return false;
    }
    return true;
}

bool CEkProjTrack::checkThemeMove(int from, int to) const
{
    if (themeRoleAt(from) != CEkProjVideoClip::Ordinary) {
        ekCritical("Moving theme title/trailer is not allowed!");
        return false;
    }
    if (to == 0 && themeRoleAt(0) == CEkProjVideoClip::ThemeTitle) {
        ekCritical("Moving video clip before theme title is not allowed!");
        return false;
    }
    // The target is the index the clip ends up with, so the end is the count minus one, not the
    // count as for insertion. With a trailer at index 3 of four clips, moving to 3 is refused and
    // to 2 allowed.
    if (to == getClipCount() - 1 && themeRoleAt(to) == CEkProjVideoClip::ThemeTrailer) {
        ekCritical("Moving video clip after theme trailer is not allowed!");
        return false;
    }
    return true;
}

bool CEkProjTrack::checkThemeRemoval(int index) const
{
    if (themeRoleAt(index) != CEkProjVideoClip::Ordinary) {
        ekCritical("Removing theme title/trailer is not allowed!");
        return false;
    }
    return true;
}

// The range is half-open, so it may touch the theme clips. With a title ending at 50, a start of
// 50 passes and 49 is refused; with a trailer starting at 200, an end of 200 passes and 201 is
// refused.
bool CEkProjTrack::checkThemeClear(int64_t start, int64_t end) const
{
    if (m_clips.empty())
        return true;
    if (themeRoleAt(0) == CEkProjVideoClip::ThemeTitle && start < m_clips.front()->m_outPoint) {
        ekCritical("Removing theme title clip is not allowed!");
        return false;
    }
    if (themeRoleAt(getClipCount() - 1) == CEkProjVideoClip::ThemeTrailer &&
        m_clips.back()->m_inPoint < end) {
        ekCritical("Removing theme trailer clip is not allowed!");
        return false;
    }
    return true;
}

void CEkProjTrack::shiftTimelineObjects(int64_t position, int64_t delta)
{
    if (delta == 0 || !m_timeline || m_trackType != VideoTrack)
        return;
    // With a single video track its length changes carry over to the timeline's filters. Both
    // calls take a positive length, so a delta of -30 becomes a removal of 30.
    if (m_timeline->getVideoTrackCount() == 1) {
        if (delta > 0)
            m_timeline->shiftFiltersForInsert(position, delta);
        else
            m_timeline->shiftFiltersForRemove(position, -delta);
    }
    // On one of several tracks the trailer's caption follows the trailer.
    else if (themeRoleAt(getClipCount() - 1) == CEkProjVideoClip::ThemeTrailer &&
             m_timeline->hasThemeTrailerCaption()) {
        m_timeline->shiftThemeTrailerCaption(delta);
    }
}

// Clips are in time order without overlap, so the last out point is the track's end. The timeline
// is told only when the value differs.
void CEkProjTrack::updateDuration()
{
    const int64_t duration = m_clips.empty() ? 0 : m_clips.back()->m_outPoint;
    if (duration == m_duration)
        return;
    m_duration = duration;
    if (m_timeline)
        m_timeline->onTrackDurationChanged(m_trackType, m_index, duration);
}
