/*
 * Moves and removes clips that are already on the track. Each operation checks indexes and theme
 * rules first, then opens an edit and notifies before it touches anything. The work follows one
 * pattern: take the clip out, shift the times and indexes of the others, put it back or release
 * it, and renumber the transitions to match. A transition is numbered by the clip before its cut,
 * so a wrong order of these steps would tie it to another cut.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackEditScope.h"
#include "engine/project/EkProjTransition.h"

#include <algorithm>

bool CEkProjTrack::moveClip(int from, int to)
{
    if (!isAttached())
        return false;
    if (from < 0 || from >= getClipCount()) {
        ekCritical("Source clip index %d out of range!", from);
        return false;
    }
    if (to < 0 || to >= getClipCount()) {
        ekCritical("Target clip index %d out of range!", to);
        return false;
    }
    // Counts as success, but opens no edit and notifies no one.
    if (from == to)
        return true;
    if (!checkThemeMove(from, to))
        return false;
    EditScope edit(this);
    notify();
    moveClipInternal(from, to);
    onClipMoved(from, to);
    return true;
}

// Once the clip is taken out, clips behind it sit one place lower in m_clips. Take A 0-100, B
// 100-150, C 150-250 and move A to index 2: B and C shift to 0-50 and 50-150, and A starts at C's
// new end, 150.
void CEkProjTrack::moveClipInternal(int from, int to)
{
    CEkProjClip* clip = takeClipAt(from);
    const int64_t duration = clip->m_outPoint - clip->m_inPoint;
    // Timeline objects close up at the old place here and open again at the new place below.
    shiftTimelineObjects(clip->m_inPoint, -duration);
    if (from < to) {
        // The clips after it up to the one at the target close the space.
        shiftClipsAfter(from, to - from, -1, -duration);
        clip->m_inPoint = m_clips[size_t(to - 1)]->m_outPoint;
    }
    else {
        shiftClipsAfter(to, from - to, 1, duration);
        // The clip at the target has already moved right, so subtracting the duration gives its
        // old start.
        clip->m_inPoint = m_clips[size_t(to)]->m_inPoint - duration;
    }
    clip->m_outPoint = clip->m_inPoint + duration;
    insertClipAt(to, clip);
    shiftTimelineObjects(clip->m_inPoint, duration);
    // Three cuts vanish: before the clip, after it, and at the target. Moving 1 to 3 removes
    // transitions 0, 1 and 3, renumbers 2 to 1, and then offers the new cuts 2, 3 and 0 an
    // automatic transition.
    if (from < to) {
        if (from > 0)
            removeTransitionAfter(from - 1);
        removeTransitionAfter(from);
        removeTransitionAfter(to);
        renumberTransitions(from + 1, to - 1, -1);
        addAutomaticTransitionAfter(to - 1);
        addAutomaticTransitionAfter(to);
        addAutomaticTransitionAfter(from - 1);
    }
    else {
        // The mirror case. Moving 3 to 1 removes transitions 2, 3 and 0, renumbers 1 to 2, and
        // offers cuts 1, 0 and 3 an automatic transition.
        removeTransitionAfter(from - 1);
        removeTransitionAfter(from);
        if (to > 0)
            removeTransitionAfter(to - 1);
        renumberTransitions(to, from - 2, 1);
        addAutomaticTransitionAfter(to);
        addAutomaticTransitionAfter(to - 1);
        addAutomaticTransitionAfter(from);
    }
}

bool CEkProjTrack::removeClip(int index, bool keepGap)
{
    if (!isAttached())
        return false;
    if (index < 0 || index >= getClipCount()) {
        ekCritical("Clip index %d out of range!", index);
        return false;
    }
    if (!checkThemeRemoval(index))
        return false;
    EditScope edit(this);
    notify();
    removeClipInternal(index, keepGap);
    // A theme dresses the cuts by their positions: those from the gap on
    // follow at once.
    onClipsChanged(index);
    return true;
}

// Does no theme check and no notification; removeClip and clearTimeRange do both around it.
void CEkProjTrack::removeClipInternal(int index, bool keepGap)
{
    // Both transitions go first, while the indexes still describe the old order.
    removeTransitionAfter(index - 1);
    removeTransitionAfter(index);
    CEkProjClip* clip = takeClipAt(index);
    clip->detach(m_timeline ? m_timeline->context() : context());
    const int64_t duration = clip->m_outPoint - clip->m_inPoint;
    shiftClipsAfter(index, -1, -1, keepGap ? 0 : -duration);
    if (!keepGap)
        shiftTimelineObjects(clip->m_inPoint, -duration);
    renumberTransitions(index + 1, kLastTransition, -1);
    // Released last, since the clip's times are read above and this may destroy it.
    clip->release();
    if (index > 0)
        addAutomaticTransitionAfter(index - 1);
}

// Moves a clip to a time instead of an index. With insert set, a clip in the way is split and
// pushed aside; otherwise the material there is cleared. A negative in point counts as 0.
bool CEkProjTrack::changeClipInPoint(int index, int64_t inPoint, bool insert, bool keepGap)
{
    if (!isAttached())
        return false;
    if (index < 0 || index >= getClipCount()) {
        ekCritical("Source clip index %d out of range!", index);
        return false;
    }
    if (themeRoleAt(index) != 0) {
        ekCritical("Moving theme title/trailer is not allowed!");
        return false;
    }
    const int64_t target = std::max<int64_t>(inPoint, 0);
    CEkProjClip* clip = m_clips[size_t(index)];
    const int64_t oldIn = clip->m_inPoint;
    const int64_t duration = clip->m_outPoint - oldIn;
    // Everything after the target may move right by the clip's duration.
    if (!EkTimeSumFits(std::max(m_duration, target), duration)) {
        EkLogTimeOutOfRange("CEkProjTrack::changeClipInPoint");
        return false;
    }

    EditScope edit(this);
    notify();
    // The transitions around the clip are set aside, not dropped, until the
    // move has succeeded, so that a failed move can put everything back.
    CEkProjTransition* before = takeTransitionAfter(index - 1);
    CEkProjTransition* after = takeTransitionAfter(index);
    // The clip keeps its old times while off the track, and placeMovedClip works from them.
    takeClipAt(index);
    renumberTransitions(index + 1, kLastTransition, -1);
    shiftClipsAfter(index, -1, -1, keepGap ? 0 : -duration);

    int64_t placed = 0;
    if (!placeMovedClip(clip, target, insert, keepGap, &placed)) {
        // Undoes the steps above in reverse. The transitions go back last, once renumbering has
        // freed their old indexes.
        shiftClipsAfter(index, -1, 1, keepGap ? 0 : duration);
        insertClipAt(index, clip);
        renumberTransitions(index, kLastTransition, 1);
        if (before)
            m_transitions.insert(index - 1, before);
        if (after)
            m_transitions.insert(index, after);
        return false;
    }
    dropTransition(before);
    dropTransition(after);
    // Searched again because a split or clear may have changed the clip count.
    const int position = firstClipIndexAtOrAfter(placed);
    // After an overwrite, clearTimeRange has already closed the cleared range, so this shift opens
    // it again for the clip.
    shiftClipsAfter(position, -1, 1, duration);
    clip->m_inPoint = placed;
    clip->m_outPoint = placed + duration;
    insertClipAt(position, clip);
    renumberTransitions(position, kLastTransition, 1);
    onClipsChanged(index);
    return true;
}

// Makes room for the clip taken out of the track at the target; answers where
// it goes. Fails, having changed nothing, when a split or clear is refused.
bool CEkProjTrack::placeMovedClip(CEkProjClip* clip, int64_t target, bool insert, bool keepGap,
                                  int64_t* inPoint)
{
    const int64_t oldIn = clip->m_inPoint;
    const int64_t oldOut = clip->m_outPoint;
    const int64_t duration = oldOut - oldIn;
    // Without a gap, clips behind the old place have already moved left by the duration. For a
    // clip at 100-200, target 500 therefore becomes 400, and a target inside the old range becomes
    // 100.
    if (keepGap)
        *inPoint = target;
    else
        *inPoint = target < oldOut ? std::min(target, oldIn) : target - duration;

    if (insert) {
        CEkProjClip* covering = getClipByTimelinePosition(*inPoint);
        // A clip that starts exactly at the point needs no split.
        if (covering && covering->m_inPoint < *inPoint && !splitClip(covering->m_index, *inPoint)) {
            ekCritical("Split Clip failed when move clip!");
            return false;
        }
        return true;
    }
    int64_t start = 0;
    int64_t end = 0;
    if (keepGap) {
        start = target;
        end = target + duration;
    }
    else if (target < oldIn) {
        start = target;
        // Moving 300-400 to 250 clears only 250-300, since the clip itself held the rest.
        end = std::min(oldIn, target + duration);
    }
    else if (target < oldOut) {
        // The closed gap starts at oldIn: for a clip at 100-200 and target 150, the range 100-150
        // is cleared and the clip stays at 100.
        start = oldIn;
        end = target;
        *inPoint = oldIn;
    }
    else {
        start = target - duration;
        end = target;
    }
    if (keepGap || target < oldIn)
        *inPoint = target;
    // An empty range holds nothing to clear.
    return start == end || clearTimeRange(start, end, false);
}
