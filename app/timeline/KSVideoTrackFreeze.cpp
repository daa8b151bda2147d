#include "app/timeline/KSClipPropertyCopy.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkProjClip.h"

#include <algorithm>
#include <utility>

namespace {

// How long a freeze clip plays, in microseconds.
constexpr int64_t kFreezeDuration = 4000000;

// The stretch of the file under a freeze clip of the frame: from the frame
// on, moved back as far as the file's end asks, so that the trim never
// reaches past what the file holds (the frame shown is the freeze position,
// wherever the stretch lies). A file shorter than a freeze gives its whole
// length.
std::pair<int64_t, int64_t> freezeTrimOf(const CKSClip& clip, int64_t frame)
{
    SEkAVFileInfo info;
    CEkProjClip* engineClip = clip.engineClip();
    if (!engineClip || !engineClip->getAVFileInfo(&info) || info.duration <= 0)
        return {frame, frame + kFreezeDuration};
    const int64_t trimIn = std::min(frame, std::max<int64_t>(info.duration - kFreezeDuration, 0));
    return {trimIn, std::min(trimIn + kFreezeDuration, info.duration)};
}

} // namespace

bool CKSVideoTrack::insertFreezeFrameClip(int clipIndex, int64_t position)
{
    if (clipIndex < 0)
        return false;
    const CKSClip* clip = getClipByIndex(unsigned(clipIndex));
    if (!clip)
        return false;
    // Inside a freeze clip that is its frame again.
    const int64_t frame = static_cast<const CKSVideoClip*>(clip)->shownFilePosition(position);
    const auto [trimIn, trimOut] = freezeTrimOf(*clip, frame);
    const bool split = splitClip(unsigned(clipIndex), position);
    clip = getClipByIndex(unsigned(clipIndex));
    if (!clip)
        return false;
    const QString path = clip->currentPath.toQString();
    auto* frozen = dynamic_cast<CKSVideoClip*>(
        insertClipWithTrim(path, trimIn, trimOut, unsigned(split ? clipIndex + 1 : clipIndex)));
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
