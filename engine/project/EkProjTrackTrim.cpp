/*
 * Changes where a clip of a track starts and ends, either by file time (the trims) or by timeline
 * position, and re-times clips whose speed changed. Ripple edits keep the clip's start and move
 * what follows through rippleFromClipEnd; the others stop at the neighbouring clips and drop a
 * transition whose two clips no longer touch. New points are worked out and limited before an
 * EditScope opens, so a refused edit leaves the clip as it was.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackEditScope.h"

#include <algorithm>
#include <cmath>

// The change of a clip's span, kept from leaving less than 1 microsecond of
// the clip on the timeline.
int64_t CEkProjTrack::rippleDelta(const CEkProjClip* clip, int64_t delta) const
{
    // A delta that would use up the span is cut to leave 1: with a span of 100, a delta of -100 or
    // -500 becomes -99. INT64_MIN is tested first because negating it overflows.
    const int64_t span = clip->m_outPoint - clip->m_inPoint;
    if (delta < 0 && (delta == INT64_MIN || -delta >= span))
        delta = 1 - span;
    return delta;
}

// Under a curve: the change of the clip's span when it shows a trimmed
// length of the file at the curve's mean speed.
int64_t CEkProjTrack::curveSpanChange(const CEkProjClip* clip, int64_t trimmedLength) const
{
    return EkSaturatedAdd(clip->getTimelineDurationForFileDurationCurve(trimmedLength),
                          -(clip->m_outPoint - clip->m_inPoint));
}

// Applies a span change that rippleDelta has already limited. It returns false before touching
// anything when the delta or the new track duration is out of range, so callers must set their
// trim only after it returns true.
bool CEkProjTrack::rippleFromClipEnd(CEkProjClip* clip, int64_t delta, const char* operation)
{
    if (EkIsSaturated(delta) || !EkTimeSumFits(m_duration, delta)) {
        EkLogTimeOutOfRange(operation);
        return false;
    }
    EditScope edit(this);
    notify();
    shiftClipsAfter(clip->m_index + 1, -1, 0, delta);
    // The start passed is the earlier of the old and new clip end: with an out point of 100, a
    // delta of -30 gives 70 and a delta of 30 gives 100. It is worked out from the old out point,
    // so m_outPoint may change only afterwards.
    shiftTimelineObjects(clip->m_outPoint + std::min<int64_t>(delta, 0), delta);
    clip->m_outPoint += delta;
    return true;
}

// Returns the trim in force afterwards, which is the old one if the edit is refused or changes
// nothing. With ripple the in point stays and the clip's end moves; without it the end stays and
// the in point follows the trim.
int64_t CEkProjTrack::changeClipTrimIn(CEkProjClip* clip, int64_t trimIn, bool ripple)
{
    const int64_t oldTrimIn = clip->m_trimIn;
    trimIn = std::clamp<int64_t>(trimIn, 0, clip->m_trimOut - 1);
    if (!isAttached() || trimIn == oldTrimIn)
        return oldTrimIn;
    const int index = clip->m_index;
    if (ripple) {
        // Cutting file time off the start shortens the clip, so the sign is turned round: a trim
        // moved on by 200 that lasts 200 on the timeline gives a delta of -200. INT64_MIN has no
        // positive counterpart and becomes INT64_MAX.
        const int64_t moved = clip->getTimelineDurationForFileDuration(trimIn - oldTrimIn);
        const int64_t delta = rippleDelta(
            clip, clip->m_variableSpeed ? curveSpanChange(clip, clip->m_trimOut - trimIn)
                                        : (moved == INT64_MIN ? INT64_MAX : -moved));
        if (!rippleFromClipEnd(clip, delta, "CEkProjTrack::changeClipTrimIn"))
            return oldTrimIn;
        clip->m_trimIn = trimIn;
        clip->updateTuningAfterTrim();
        return trimIn;
    }
    int64_t inPoint = std::min(clip->timelinePosForEdit(trimIn, true), clip->m_outPoint - 1);
    CEkProjClip* previous = index > 0 ? m_clips[size_t(index - 1)] : nullptr;
    const int64_t bound = previous ? previous->m_outPoint : 0;
    // The start may not run into the previous clip or below 0. When it is held at that bound, the
    // trim is worked out again from the bound, so that trim and position still describe the same
    // cut.
    if (inPoint < bound) {
        inPoint = bound;
        trimIn = std::clamp<int64_t>(clip->clipPosForEdit(inPoint, true), 0, clip->m_trimOut - 1);
    }
    EditScope edit(this);
    notify();
    rekeyInPoint(clip, inPoint);
    // The transition belongs to the previous clip's index and stays only while that clip's end
    // meets this clip's start.
    if (previous && previous->m_outPoint != inPoint)
        removeTransitionAfter(index - 1);
    clip->m_trimIn = trimIn;
    clip->updateTuningAfterTrim();
    return trimIn;
}

// Mirrors changeClipTrimIn at the other end. The trim is held only from below, at one past the
// trim in; the length of the file sets no upper limit here.
int64_t CEkProjTrack::changeClipTrimOut(CEkProjClip* clip, int64_t trimOut, bool ripple)
{
    const int64_t oldTrimOut = clip->m_trimOut;
    trimOut = std::max(trimOut, EkSaturatedAdd(clip->m_trimIn, 1));
    if (!isAttached() || trimOut == oldTrimOut)
        return oldTrimOut;
    const int index = clip->m_index;
    if (ripple) {
        const int64_t delta = rippleDelta(
            clip, clip->m_variableSpeed ? curveSpanChange(clip, trimOut - clip->m_trimIn)
                                        : clip->getTimelineDurationForFileDuration(
                                              EkSaturatedAdd(trimOut, -oldTrimOut)));
        if (!rippleFromClipEnd(clip, delta, "CEkProjTrack::changeClipTrimOut"))
            return oldTrimOut;
        clip->m_trimOut = trimOut;
        clip->updateTuningAfterTrim();
        return trimOut;
    }
    int64_t outPoint = std::max(clip->timelinePosForEdit(trimOut, false), clip->m_inPoint + 1);
    CEkProjClip* next = index + 1 < getClipCount() ? m_clips[size_t(index + 1)] : nullptr;
    // The next clip stays put. If it starts at 500 and the trim asks for an end at 700, the end
    // becomes 500 and the trim is taken back from that position.
    if (next && next->m_inPoint < outPoint) {
        outPoint = next->m_inPoint;
        trimOut = std::max(clip->clipPosForEdit(outPoint, false), clip->m_trimIn + 1);
    }
    EditScope edit(this);
    notify();
    clip->m_outPoint = outPoint;
    if (next && next->m_inPoint != outPoint)
        removeTransitionAfter(index);
    clip->m_trimOut = trimOut;
    clip->updateTuningAfterTrim();
    return trimOut;
}

// Slips the file under the clip: both trims move by the same amount while the timeline points
// stay, so no neighbour or transition is affected.
bool CEkProjTrack::changeClipTrimPointsByOffset(CEkProjClip* clip, int64_t offset)
{
    if (!clip) {
        ekCritical("clip is null");
        return false;
    }
    if (!isAttached())
        return false;
    // The start of the file limits the slip, and the limited delta is used for both trims. With a
    // trim in of 100, an offset of -300 gives 0 and a delta of -100, so the trimmed length is
    // kept.
    const int64_t trimIn = std::max<int64_t>(EkSaturatedAdd(clip->m_trimIn, offset), 0);
    const int64_t delta = trimIn - clip->m_trimIn;
    if (delta == 0)
        return true;
    if (!EkTimeSumFits(clip->m_trimOut, delta)) {
        EkLogTimeOutOfRange("CEkProjTrack::changeClipTrimPointsByOffset");
        return false;
    }
    EditScope edit(this);
    notify();
    clip->m_trimIn = trimIn;
    clip->m_trimOut += delta;
    return true;
}

// Works from a timeline position to a trim, the reverse of changeClipTrimIn, and returns the
// position reached. At least 1 microsecond of the clip remains, and the start cannot pass the
// previous clip's end.
int64_t CEkProjTrack::trimClipStartTo(CEkProjClip* clip, int64_t position)
{
    if (!isAttached())
        return clip->m_inPoint;
    const int index = clip->m_index;
    CEkProjClip* previous = index > 0 ? m_clips[size_t(index - 1)] : nullptr;
    if (position > clip->m_inPoint)
        position = std::min(position, clip->m_outPoint - 1);
    else if (position < clip->m_inPoint)
        position = std::max(position, previous ? previous->m_outPoint : 0);
    int64_t trimIn = clip->clipPosForEdit(position, true);
    // A negative trim means the file has nothing that early, so the start goes back to where file
    // time 0 falls.
    if (trimIn < 0) {
        trimIn = 0;
        position = std::min(clip->timelinePosForEdit(0, true), clip->m_outPoint - 1);
    }
    else if (trimIn >= clip->m_trimOut) {
        trimIn = clip->m_trimOut - 1;
    }
    if (position == clip->m_inPoint)
        return position;
    EditScope edit(this);
    notify();
    rekeyInPoint(clip, position);
    if (previous && previous->m_outPoint != position)
        removeTransitionAfter(index - 1);
    clip->m_trimIn = trimIn;
    if (previous)
        onClipsChanged(index - 1);
    return position;
}

// Mirrors trimClipStartTo for the end. Without a next clip, a later position is not limited.
int64_t CEkProjTrack::trimClipEndTo(CEkProjClip* clip, int64_t position)
{
    if (!isAttached())
        return clip->m_outPoint;
    const int index = clip->m_index;
    CEkProjClip* next = index + 1 < getClipCount() ? m_clips[size_t(index + 1)] : nullptr;
    if (position < clip->m_outPoint)
        position = std::max(position, clip->m_inPoint + 1);
    else if (position > clip->m_outPoint && next)
        position = std::min(position, next->m_inPoint);
    const int64_t trimOut =
        std::max(clip->clipPosForEdit(position, false), EkSaturatedAdd(clip->m_trimIn, 1));
    if (position == clip->m_outPoint)
        return position;
    EditScope edit(this);
    notify();
    clip->m_outPoint = position;
    clip->m_trimOut = trimOut;
    if (next && next->m_inPoint != position)
        removeTransitionAfter(index);
    if (next)
        onClipsChanged(index);
    return position;
}

// Checks beforehand that a constant speed keeps both the clip's end and the track's duration in
// range, changing nothing. Speed 1 skips the division, so the file duration stays an exact
// integer. The growth is computed only once the clip's end is known to fit.
bool CEkProjTrack::canRetimeClip(const CEkProjClip* clip, double speed) const
{
    const int64_t fileDuration = clip->m_trimOut - clip->m_trimIn;
    const int64_t duration =
        std::max<int64_t>(1, speed == 1.0 ? fileDuration : EkRoundTime(fileDuration / speed));
    if (EkIsSaturated(duration) || !EkTimeSumFits(clip->m_inPoint, duration))
        return false;
    const int64_t growth = clip->m_inPoint + duration - clip->m_outPoint;
    return EkTimeSumFits(m_duration, growth);
}

// Keeps the in point and lets the trims and the new speed decide the end, at least 1 microsecond
// later.
void CEkProjTrack::updateClipAfterSpeedChange(CEkProjClip* clip)
{
    const int64_t outPoint =
        clip->m_inPoint +
        std::max<int64_t>(1, clip->timelineDurationForEdit(clip->m_trimOut - clip->m_trimIn));
    moveClipOutPoint(clip, outPoint);
}

// Does no range check, so callers must know that the new end fits. The out point is assigned last
// because both shifts are measured from the old one.
void CEkProjTrack::moveClipOutPoint(CEkProjClip* clip, int64_t outPoint)
{
    if (outPoint == clip->m_outPoint)
        return;
    EditScope edit(this);
    shiftClipsAfter(clip->m_index + 1, -1, 0, outPoint - clip->m_outPoint);
    shiftTimelineObjects(std::min(outPoint, clip->m_outPoint), outPoint - clip->m_outPoint);
    clip->m_outPoint = outPoint;
}

namespace {

// How far, on the timeline, re-timing the clip's trims may miss the span its
// cuts gave it. A cut rounds a file time to the microsecond, and below speed 1
// a microsecond of the file lasts longer than one of the timeline; the part
// after a cut also keeps the rounding of the cuts made before it.
int64_t retimingSlackOf(const CEkProjClip* clip)
{
    const double speed = clip->getSpeed();
    if (clip->isVariableSpeed() || speed >= 1.0)
        return CEkProjTrack::kRetimingSlack;
    // Slower clips get a wider tolerance: at speed 0.25 it is four times kRetimingSlack, rounded
    // up.
    return int64_t(std::ceil(double(CEkProjTrack::kRetimingSlack) / speed));
}

} // namespace

// True means the clip now ends at the given point, including when it already did. On false the
// clip keeps its re-timed end.
bool CEkProjTrack::restoreRetimedOutPoint(CEkProjClip* clip, int64_t outPoint)
{
    // A split or trim at another speed keeps the cut where the user made it,
    // so the clip's span is the re-timed trims give or take a microsecond or
    // two; a reader that re-times the clip from its trims would move the cut
    // and lose the transition on it. Anything further off is not rounding
    // and the trims and speed decide.
    if (!clip || !isAttached() || clip->m_track != this ||
        (!clip->m_variableSpeed && clip->m_speed == 1.0) || outPoint <= clip->m_inPoint)
        return false;
    const int64_t change = outPoint - clip->m_outPoint;
    if (change == 0)
        return true;
    const int64_t slack = retimingSlackOf(clip);
    if (change < -slack || change > slack || !EkTimeSumFits(m_duration, change))
        return false;
    EditScope edit(this);
    notify();
    moveClipOutPoint(clip, outPoint);
    clip->updateTuningAfterTrim();
    return true;
}
