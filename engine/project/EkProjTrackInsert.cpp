/*
 * Puts new clips on a track in two ways. The add methods place a clip at a time and clear whatever
 * lies under it, while the insert and append methods place it at an index and push later clips to
 * the right. Both answer the clip's index or -1, and check arguments and file before they open the
 * edit. From there the order matters: make room, renumber clips, insert, then renumber the
 * transitions.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackEditScope.h"
#include "engine/project/EkProjectContext.h"

#include <algorithm>

namespace {

// The out pointer gets its own reference; the track keeps the one it holds.
void handOut(CEkProjClip* clip, CEkProjClip** out)
{
    if (!out)
        return;
    clip->addRef();
    *out = clip;
}

} // namespace

// An image takes the project's default duration in place of the one in its file info.
int64_t CEkProjTrack::wholeFileDuration(const SEkAVFileInfo& info) const
{
    return info.mediaType == EkAVFileTypeImage ? context()->defaultImageDuration() : info.duration;
}

int CEkProjTrack::addClip(const CEkString& path, int64_t inPoint, int64_t trimIn, int64_t trimOut,
                          CEkProjClip** clip)
{
    const int index = addClipInternal(path, inPoint, trimIn, trimOut, 1.0, false, clip);
    if (index >= 0)
        onClipsChanged(index);
    return index;
}

// The attachment test comes first so that a detached track never asks its context for the file.
int CEkProjTrack::addClipAtInPoint(const CEkString& path, int64_t inPoint, CEkProjClip** clip)
{
    SEkAVFileInfo info;
    if (!isAttached() || !context()->getAVFileInfo(path, &info))
        return -1;
    const int index = addClipInternal(path, inPoint, 0, wholeFileDuration(info), 1.0, false, clip);
    if (index >= 0)
        onClipsChanged(index);
    return index;
}

int CEkProjTrack::addClipWithSpeed(const CEkString& path, int64_t inPoint, double speed,
                                   bool keepPitch, CEkProjClip** clip)
{
    SEkAVFileInfo info;
    if (!isAttached() || !context()->getAVFileInfo(path, &info))
        return -1;
    return addClipInternal(path, inPoint, 0, wholeFileDuration(info), speed, keepPitch, clip);
}

// Shared by the add methods. The trim range is file time; the time taken on the track is that
// range divided by the speed.
int CEkProjTrack::addClipInternal(const CEkString& path, int64_t inPoint, int64_t trimIn,
                                  int64_t trimOut, double speed, bool keepPitch, CEkProjClip** out)
{
    if (!isAttached())
        return -1;
    if (inPoint < 0 || trimIn < 0) {
        EkLogNegativeTime("CEkProjTrack::addClip");
        return -1;
    }
    // Written as a negation so that a NaN speed is refused too.
    if (trimIn >= trimOut || !(speed > 0.0))
        return -1;
    const int64_t fileDuration = trimOut - trimIn;
    // Trims 0-1000 at speed 2.0 fill 500, so an in point of 300 gives an out point of 800. Speed
    // 1.0 skips the division and keeps large integers exact.
    const int64_t duration =
        speed == 1.0 ? fileDuration : EkRoundTime(double(fileDuration) / speed);
    if (EkIsSaturated(duration) || !EkTimeSumFits(inPoint, duration)) {
        EkLogTimeOutOfRange("CEkProjTrack::addClip");
        return -1;
    }
    const int64_t outPoint = inPoint + duration;
    SEkAVFileInfo info;
    if (!context()->getAVFileInfo(path, &info))
        return -1;

    EditScope edit(this);
    // The gap is kept, so clips behind the range stay at their times. This edit encloses the one
    // inside clearTimeRange, so the duration is updated once, at the end.
    if (!clearTimeRange(inPoint, outPoint, true))
        return -1;
    // Looked up only after clearing, which may split or remove clips and so change the indexes.
    const int index = firstClipIndexAtOrAfter(inPoint);
    CEkProjClip* clip = createClip(info.mediaType != EkAVFileTypeVideo);
    clip->m_speed = clip->m_startSpeed = clip->m_endSpeed = speed;
    clip->m_keepPitch = keepPitch;
    clip->m_inPoint = inPoint;
    clip->m_outPoint = outPoint;
    clip->m_trimIn = trimIn;
    clip->m_trimOut = trimOut;
    // Only the indexes go up by one; the time shift is 0 because the range is already free.
    shiftClipsAfter(index, -1, 1, 0);
    insertClipAt(index, clip);
    renumberTransitions(index, kLastTransition, 1);
    clip->setFilePath(path);
    handOut(clip, out);
    return index;
}

int CEkProjTrack::insertClip(const CEkString& path, int index, CEkProjClip** clip)
{
    return insertClipInternal(path, true, 0, 0, index, false, clip);
}

// An index equal to the clip count takes the append branch of insertClipInternal.
int CEkProjTrack::appendClip(const CEkString& path, CEkProjClip** clip)
{
    return insertClip(path, getClipCount(), clip);
}

int CEkProjTrack::insertClipWithTrim(const CEkString& path, int64_t trimIn, int64_t trimOut,
                                     int index, CEkProjClip** clip)
{
    return insertClipInternal(path, false, trimIn, trimOut, index, false, clip);
}

int CEkProjTrack::appendClipWithTrim(const CEkString& path, int64_t trimIn, int64_t trimOut,
                                     CEkProjClip** clip)
{
    return insertClipInternal(path, false, trimIn, trimOut, getClipCount(), false, clip);
}

// Passes fromFile as true, which skips the theme check, the notification and onClipsChanged, but
// still adds automatic transitions.
int CEkProjTrack::insertClipFromFile(const CEkString& path, int index, CEkProjClip** clip)
{
    return insertClipInternal(path, true, 0, 0, index, true, clip);
}

// Shared by the insert and append methods. With wholeFile set, the given trimOut is ignored and
// replaced once the file info is known.
int CEkProjTrack::insertClipInternal(const CEkString& path, bool wholeFile, int64_t trimIn,
                                     int64_t trimOut, int index, bool fromFile, CEkProjClip** out)
{
    if (!isAttached())
        return -1;
    if (path.isEmpty()) {
        ekCritical("Clip file path is empty!");
        return -1;
    }
    if (!wholeFile && trimIn >= trimOut) {
        ekCritical("trimIn can't be greater than or equal to trimOut!");
        return -1;
    }
    if (trimIn < 0) {
        EkLogNegativeTime("CEkProjTrack::insertClip");
        return -1;
    }
    SEkAVFileInfo info;
    if (!context()->getAVFileInfo(path, &info) || !acceptsFile(path, info.mediaType))
        return -1;
    if (wholeFile) {
        trimOut = wholeFileDuration(info);
        if (trimOut <= 0)
            return -1;
    }
    // An index out of range is not an error: with three clips, 7 appends at 3 and -1 inserts at 0.
    const int position = std::clamp(index, 0, getClipCount());
    if (!fromFile && !checkThemeInsertion(position))
        return -1;
    const int64_t duration = trimOut - trimIn;
    // The last clip may end at the old duration plus the new one, so checking that sum covers the
    // shifted clips as well.
    if (!EkTimeSumFits(m_duration, duration)) {
        EkLogTimeOutOfRange("CEkProjTrack::insertClip");
        return -1;
    }

    EditScope edit(this);
    if (!fromFile)
        notify();
    CEkProjClip* clip = createClip(info.mediaType != EkAVFileTypeVideo);
    clip->m_trimIn = trimIn;
    clip->m_trimOut = trimOut;
    if (position < getClipCount()) {
        // The new clip takes the start of the clip it displaces, so this is read before the shift.
        // Inserting 50 at index 1 of clips 0-100 and 100-200 gives 100-150 and moves the second
        // clip to 150-250.
        clip->m_inPoint = m_clips[size_t(position)]->m_inPoint;
        clip->m_outPoint = clip->m_inPoint + duration;
        // The old cut disappears, and its transition with it. The two new cuts get their automatic
        // transitions only when clips and numbers are final.
        removeTransitionAfter(position - 1);
        shiftClipsAfter(position, -1, 1, duration);
        insertClipAt(position, clip);
        renumberTransitions(position, kLastTransition, 1);
        addAutomaticTransitionAfter(position - 1);
        addAutomaticTransitionAfter(position);
    }
    else {
        clip->m_inPoint = m_duration;
        clip->m_outPoint = m_duration + duration;
        insertClipAt(position, clip);
        addAutomaticTransitionAfter(position - 1);
    }
    clip->setFilePath(path);
    // Timeline objects from the insertion point on move along with the clips, by the same
    // duration.
    shiftTimelineObjects(clip->m_inPoint, duration);
    if (!fromFile)
        onClipsChanged(position);
    handOut(clip, out);
    return position;
}
