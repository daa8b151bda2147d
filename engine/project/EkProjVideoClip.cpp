/*
 * Holds the video and image side of a clip: its source, freeze frame, image motion regions and raw
 * filter switch. A shared mutex guards these properties, so readers can run together while a
 * writer works alone. For images, a new path or timeline aspect ratio replaces the motion regions
 * with defaults, including regions set by setImageMotionROI.
 */
#include "engine/project/EkProjVideoClip.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkImageMotion.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <mutex>

namespace {

using ReadLock = std::shared_lock<std::shared_mutex>;
using WriteLock = std::unique_lock<std::shared_mutex>;

// The type test must come before the static_cast, which checks nothing itself. A null or non-video
// track gives false.
bool originalRenderOf(const CEkProjTrack* track)
{
    return track && track->getTrackType() == CEkProjTrack::VideoTrack &&
           static_cast<const CEkProjVideoTrack*>(track)->getOriginalRender();
}

} // namespace

CEkProjVideoClip::CEkProjVideoClip(CEkProjTrack* track, IEkProjectContext* context, bool image)
    : CEkProjClip(track, VideoClip, EkProjVideoClipType, context), m_image(image),
      m_rawFilterSwitch(originalRenderOf(track))
{
}

// Carries over the image flag, extra rotation and source timeline only; regions and freeze frame
// settings are not copied here. The sibling gets its own reference to the source timeline.
CEkProjClip* CEkProjVideoClip::createSibling(CEkProjTrack* track) const
{
    ReadLock lock(m_propertyLock);
    CEkProjVideoClip* sibling = new CEkProjVideoClip(track, context(), m_image);
    sibling->m_extraRotation = m_extraRotation;
    if (m_sourceTimeline) {
        m_sourceTimeline->addRef();
        sibling->m_sourceTimeline = m_sourceTimeline;
    }
    return sibling;
}

// The result is the flag just stored, not a sign of success.
bool CEkProjVideoClip::setAVFileType(bool image)
{
    WriteLock lock(m_propertyLock);
    m_image = image;
    return m_image;
}

// The path is set even when false is returned, which means that the clip is detached or the file's
// information could not be read.
bool CEkProjVideoClip::setFilePath(const CEkString& path)
{
    CEkProjClip::setFilePath(path);
    SEkAVFileInfo info;
    if (!isAttached() || !context()->getAVFileInfo(path, &info))
        return false;
    if (isImage())
        resetImageMotionRegions();
    return true;
}

void CEkProjVideoClip::onTimelineAspectRatioChanged()
{
    if (isAttached() && isImage())
        resetImageMotionRegions();
}

// Needs the owning timeline for its resolution. If any input is missing, the old regions stay.
void CEkProjVideoClip::resetImageMotionRegions()
{
    SEkAVFileInfo info;
    const CEkProjTimeline* timeline = getOwningTimeline();
    if (!timeline || !context()->getAVFileInfo(getFilePath(), &info))
        return;
    SEkRect start;
    SEkRect end;
    if (!EkDefaultImageMotionRegions(info.videoStreamInfo.width, info.videoStreamInfo.height,
                                     info.videoStreamInfo.displayRotation,
                                     timeline->getVideoResolution(), &start, &end)) {
        ekCritical("Image %s has no size for image motion!", getFilePath().toUtf8().constData());
        return;
    }
    // Both regions change under one lock, so getImageMotionROI cannot return a new start with an
    // old end.
    WriteLock lock(m_propertyLock);
    m_startRegion = start;
    m_endRegion = end;
}

void CEkProjVideoClip::setEnableClipFreezeFrame(bool enabled)
{
    notifyTimelineChanged(getOwningTimeline());
    writeLocked(m_freezeFrame, enabled);
}

void CEkProjVideoClip::setClipFreezeFrameTrimPosition(int64_t position)
{
    notifyTimelineChanged(getOwningTimeline());
    writeLocked(m_freezeFramePosition, position);
}

// Even with the switch on, region-of-interest framing turns the raw filter off; images tell by
// their motion mode, videos by their own flag.
bool CEkProjVideoClip::isRawFilterEnabled() const
{
    ReadLock lock(m_propertyLock);
    if (!m_rawFilterSwitch)
        return false;
    return m_image ? m_imageMotionMode != RegionOfInterest : !m_enableRegionOfInterest;
}

void CEkProjVideoClip::setImageMotionROI(const SEkRect& start, const SEkRect& end)
{
    WriteLock lock(m_propertyLock);
    m_startRegion = start;
    m_endRegion = end;
}

// Either pointer may be null when only one region is wanted.
void CEkProjVideoClip::getImageMotionROI(SEkRect* start, SEkRect* end) const
{
    ReadLock lock(m_propertyLock);
    if (start)
        *start = m_startRegion;
    if (end)
        *end = m_endRegion;
}
