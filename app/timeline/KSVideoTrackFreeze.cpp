#include "app/timeline/KSClipPropertyCopy.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

namespace {

// How long a freeze clip plays, in microseconds.
constexpr int64_t kFreezeDuration = 4000000;

} // namespace

bool CKSVideoTrack::insertFreezeFrameClip(int clipIndex, int64_t position)
{
    if (clipIndex < 0)
        return false;
    const CKSClip* clip = getClipByIndex(unsigned(clipIndex));
    if (!clip)
        return false;
    const int64_t frame = clip->filePositionAt(position);
    const bool split = splitClip(unsigned(clipIndex), position);
    clip = getClipByIndex(unsigned(clipIndex));
    if (!clip)
        return false;
    const QString path = clip->currentPath.toQString();
    auto* frozen = dynamic_cast<CKSVideoClip*>(insertClipWithTrim(
        path, frame, frame + kFreezeDuration, unsigned(split ? clipIndex + 1 : clipIndex)));
    if (!frozen)
        return false;
    // Without a split the freeze clip went before the clip, which now
    // follows it.
    auto* source =
        dynamic_cast<CKSVideoClip*>(getClipByIndex(unsigned(split ? clipIndex : clipIndex + 1)));
    if (!source)
        return false;
    frozen->setFreezeFramePosition(frame);
    frozen->setClipFreezeFrameEnabled(true);
    // The freeze clip looks like the clip it stops, at its own speed.
    KSApplyClipElement(*source, this, *frozen, true);
    frozen->setVolume(0);
    return true;
}
