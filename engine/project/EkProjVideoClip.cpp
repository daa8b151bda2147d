#include "engine/project/EkProjVideoClip.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/project/EkImageMotion.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <mutex>

namespace {

using ReadLock = std::shared_lock<std::shared_mutex>;
using WriteLock = std::unique_lock<std::shared_mutex>;

} // namespace

CEkProjClip* CEkProjVideoClip::createSibling(CEkProjTrack* track) const
{
    ReadLock lock(m_propertyLock);
    CEkProjVideoClip* sibling = new CEkProjVideoClip(track, context(), m_image);
    sibling->m_extraRotation = m_extraRotation;
    return sibling;
}

bool CEkProjVideoClip::setAVFileType(bool image)
{
    WriteLock lock(m_propertyLock);
    m_image = image;
    return m_image;
}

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

void CEkProjVideoClip::resetImageMotionRegions()
{
    SEkAVFileInfo info;
    const CEkProjTimeline* timeline = getOwningTimeline();
    if (!timeline || !context()->getAVFileInfo(getFilePath(), &info))
        return;
    SEkRect start;
    SEkRect end;
    if (!EkDefaultImageMotionRegions(info.width, info.height, info.rotation,
                                     timeline->getVideoResolution(), &start, &end)) {
        ekCritical("Image %s has no size for image motion!", getFilePath().toUtf8().constData());
        return;
    }
    WriteLock lock(m_propertyLock);
    m_startRegion = start;
    m_endRegion = end;
}

bool CEkProjVideoClip::isImage() const
{
    ReadLock lock(m_propertyLock);
    return m_image;
}

int32_t CEkProjVideoClip::getThemeRole() const
{
    ReadLock lock(m_propertyLock);
    return m_themeRole;
}

void CEkProjVideoClip::setThemeRole(int32_t role)
{
    WriteLock lock(m_propertyLock);
    m_themeRole = role;
}

void CEkProjVideoClip::setExtraVideoRotation(int32_t quarterTurns)
{
    WriteLock lock(m_propertyLock);
    m_extraRotation = quarterTurns;
}

void CEkProjVideoClip::setEnableClipFreezeFrame(bool enabled)
{
    notifyTimelineChanged(getOwningTimeline());
    WriteLock lock(m_propertyLock);
    m_freezeFrame = enabled;
}

void CEkProjVideoClip::setClipFreezeFrameTrimPosition(int64_t position)
{
    notifyTimelineChanged(getOwningTimeline());
    WriteLock lock(m_propertyLock);
    m_freezeFramePosition = position;
}

bool CEkProjVideoClip::isClipFreezeFrameEnabled() const
{
    ReadLock lock(m_propertyLock);
    return m_freezeFrame;
}

int64_t CEkProjVideoClip::getClipFreezeFrameTrimPosition() const
{
    ReadLock lock(m_propertyLock);
    return m_freezeFramePosition;
}

void CEkProjVideoClip::setBlendingMode(int32_t mode)
{
    WriteLock lock(m_propertyLock);
    m_blendingMode = mode;
}

int32_t CEkProjVideoClip::getBlendingMode() const
{
    ReadLock lock(m_propertyLock);
    return m_blendingMode;
}

void CEkProjVideoClip::setRawFilterEnabled(bool enabled)
{
    WriteLock lock(m_propertyLock);
    m_rawFilterSwitch = enabled;
}

bool CEkProjVideoClip::isRawFilterEnabled() const
{
    ReadLock lock(m_propertyLock);
    if (!m_rawFilterSwitch)
        return false;
    return m_image ? m_imageMotionMode != RegionOfInterest : !m_enableRegionOfInterest;
}

void CEkProjVideoClip::setImageMotionMode(int32_t mode)
{
    WriteLock lock(m_propertyLock);
    m_imageMotionMode = mode;
}

void CEkProjVideoClip::setImageMotionAnimationEnabled(bool enabled)
{
    WriteLock lock(m_propertyLock);
    m_imageMotionAnimation = enabled;
}

bool CEkProjVideoClip::getImageMotionAnimationEnabled() const
{
    ReadLock lock(m_propertyLock);
    return m_imageMotionAnimation;
}

void CEkProjVideoClip::setImageMotionROI(const SEkRect& start, const SEkRect& end)
{
    WriteLock lock(m_propertyLock);
    m_startRegion = start;
    m_endRegion = end;
}

void CEkProjVideoClip::getImageMotionROI(SEkRect* start, SEkRect* end) const
{
    ReadLock lock(m_propertyLock);
    if (start)
        *start = m_startRegion;
    if (end)
        *end = m_endRegion;
}
