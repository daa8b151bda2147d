// Moving clips between the tracks of a timeline.
#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipPropertyCopy.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrack.h"

namespace {

// The source's clip at the index, when the index lies inside its clips.
CKSClip* clipToMove(const CKSTrack* source, unsigned clipIndex)
{
    if (clipIndex >= source->clipCount())
        return nullptr;
    return source->getClipByIndex(clipIndex);
}

} // namespace

bool CKSTimeline::copyClipProperties(const CKSClip* source, CKSTrack* sourceTrack, CKSClip* target,
                                     bool)
{
    if (!source || !sourceTrack || !target)
        return false;
    KSCopyClipProperties(*source, sourceTrack, *target, false);
    return true;
}

bool CKSTimeline::moveClipToTrackByIndex(CKSTrack* source, unsigned clipIndex, CKSTrack* target,
                                         int targetIndex, bool keepSpace)
{
    if (!source || !target || source == target || source->kind() != CKSTrack::VideoKind ||
        target->kind() != CKSTrack::VideoKind || targetIndex < 0)
        return false;
    const CKSClip* clip = clipToMove(source, clipIndex);
    if (!clip)
        return false;
    CKSClip* moved = target->insertClipWithTrim(clip->currentPath.toQString(), clip->getTrimIn(),
                                                clip->getTrimOut(), unsigned(targetIndex));
    if (!moved)
        return false;
    copyClipAttachments(clip, source, moved, target, true);
    const bool removed = source->removeClip(unsigned(clip->getIndex()), keepSpace);
    if (source->clipCount() == 0 && source->getIndex() != 1)
        removeVideoTrack(unsigned(source->getIndex()));
    return removed;
}

bool CKSTimeline::moveClipToTrackByPosition(CKSTrack* source, unsigned clipIndex, CKSTrack* target,
                                            int64_t inPoint, bool keepSpace, bool isVideo,
                                            bool removeEmptiedTrack)
{
    // A clip's own track is no place to move it to: added there first, it
    // would overwrite the clip it is made from where the two overlap, and
    // then the clip removed would be the new one. Re-timing it in its track
    // is the caller's.
    if (!source || !target || source == target || source->kind() != target->kind())
        return false;
    const CKSClip* clip = clipToMove(source, clipIndex);
    if (!clip)
        return false;
    CKSClip* moved = target->addClip(clip->currentPath.toQString(), inPoint, clip->getTrimIn(),
                                     clip->getTrimOut());
    if (!moved)
        return false;
    copyClipAttachments(clip, source, moved, target, isVideo);
    const bool removed = source->removeClip(unsigned(clip->getIndex()), keepSpace);
    if (source->clipCount() > 0 || !removeEmptiedTrack)
        return removed;
    const int index = source->getIndex();
    if (isVideo) {
        if (index != 1)
            removeVideoTrack(unsigned(index));
    }
    else {
        removeAudioTrack(unsigned(index));
    }
    return removed;
}
