/*
 * Cuts clips at a time and empties time ranges. clearTimeRange relies on splitClip when a range
 * lies inside one clip, and the add and move methods use both to make room. Their edits nest, so
 * the duration is updated only when the outermost one ends.
 */
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackEditScope.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkSpeedCurve.h"

#include <algorithm>

bool CEkProjTrack::splitClip(int index, int64_t position)
{
    CEkProjClip* left = getClipByIndex(index);
    // The position must lie strictly inside the clip, or one part would be empty.
    if (!left || position <= left->m_inPoint || position >= left->m_outPoint)
        return false;
    EditScope edit(this);
    notify();
    // The transition after the clip ends up after the right part; on failure
    // it goes back where it was.
    CEkProjTransition* transition = takeTransitionAfter(index);
    // Saved before the left part is trimmed, because the right part inherits the old ends.
    const int64_t oldOut = left->m_outPoint;
    const int64_t oldTrimOut = left->m_trimOut;
    // Under a curve both halves are checked before the left part changes.
    std::unique_ptr<SEkSpeedCurveData> leftCurve;
    std::unique_ptr<SEkSpeedCurveData> rightCurve;
    const bool cut = left->m_variableSpeed
                         ? left->splitSpeedCurve(position, &leftCurve, &rightCurve) &&
                               left->changeOutPointKeepingTrimIn(position)
                         : trimClipEndTo(left, position) == position;
    if (!cut) {
        if (transition)
            m_transitions.insert(index, transition);
        return false;
    }
    CEkProjClip* right = left->createSibling(this);
    right->m_inPoint = position;
    right->m_outPoint = oldOut;
    right->m_trimOut = oldTrimOut;
    // A clip at 0-100 with trims 0-200, split at 40, leaves file time 0-80 on the left and 80-200
    // on the right. The limit of oldTrimOut - 1 keeps at least one unit for the right part.
    right->m_trimIn = std::min(oldTrimOut - 1, left->m_trimOut);
    right->m_speed = left->m_speed;
    right->m_startSpeed = left->m_startSpeed;
    right->m_endSpeed = left->m_endSpeed;
    right->m_keepPitch = left->m_keepPitch;
    if (left->m_variableSpeed) {
        left->installSpeedCurve(std::move(leftCurve));
        right->installSpeedCurve(std::move(rightCurve));
    }
    // Only indexes move: the right part fills time the left one gave up.
    shiftClipsAfter(index + 1, -1, 1, 0);
    insertClipAt(index + 1, right);
    renumberTransitions(index + 1, kLastTransition, 1);
    if (transition) {
        transition->setSourceClipIndex(index + 1);
        m_transitions.insert(index + 1, transition);
    }
    right->setFilePath(left->m_filePath);
    onClipsChanged(index + 1);
    // Each part plays its own stretch of the speed, so each needs its own tuning.
    left->updateAudioTuning();
    right->updateAudioTuning();
    return true;
}

// Trims, splits or removes each clip that touches the range. An empty range is refused, so callers
// that may have one must test for it first.
bool CEkProjTrack::clearTimeRange(int64_t start, int64_t end, bool keepGap)
{
    if (!isAttached())
        return false;
    if (start < 0) {
        EkLogNegativeTime("CEkProjTrack::clearTimeRange");
        return false;
    }
    if (start >= end || !checkThemeClear(start, end))
        return false;
    EditScope edit(this);
    notify();
    CEkProjClip* containing = getClipByTimelinePosition(start);
    // If no clip covers the start, the walk begins at the next clip.
    int index = containing ? containing->m_index : firstClipIndexAtOrAfter(start);
    while (index < getClipCount() && m_clips[size_t(index)]->m_inPoint < end) {
        CEkProjClip* clip = m_clips[size_t(index)];
        if (clip->m_inPoint < start && clip->m_outPoint > end) {
            // Clearing 100-200 from a clip at 50-300 splits at 200 and then trims the left part to
            // 100. The pointer still means the left part after the split.
            if (!splitClip(index, end) || trimClipEndTo(clip, start) != start)
                return false;
            break;
        }
        if (clip->m_inPoint < start) {
            if (trimClipEndTo(clip, start) != start)
                return false;
            ++index;
        }
        else if (clip->m_outPoint > end) {
            trimClipStartTo(clip, end);
            ++index;
        }
        else {
            if (!checkThemeRemoval(index))
                return false;
            // The next clip drops into this index, so the index is not advanced. Keeping the gap
            // holds later times still, so the comparisons with end stay valid.
            removeClipInternal(index, true);
            onClipsChanged(index);
        }
    }
    if (!keepGap) {
        // The space is closed once, after the loop: clearing 100-200 moves later clips left by
        // 100.
        shiftClipsAfter(firstClipIndexAtOrAfter(end), -1, 0, -(end - start));
        shiftTimelineObjects(start, -(end - start));
    }
    return true;
}
