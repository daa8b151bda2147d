// The video clip's answers to the engine's callback slots 7 to 16.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <mutex>

namespace {

using ReadLock = std::shared_lock<std::shared_mutex>;

} // namespace

// An image answers with its own mode, a video file with the base clip's answer. The shared lock is
// dropped before the base call because a thread must not lock a std::shared_mutex it already
// holds.
int32_t CEkProjVideoClip::getImageMotionMode()
{
    ReadLock lock(m_propertyLock);
    if (m_image)
        return m_imageMotionMode;
    lock.unlock();
    return CEkProjClip::getImageMotionMode();
}

// The slot asks for the opposite of the stored switch: m_imageMotionAnimation starts as true, so a
// new image clip answers false.
bool CEkProjVideoClip::isImageMotionAnimationDisabled()
{
    ReadLock lock(m_propertyLock);
    if (m_image)
        return !m_imageMotionAnimation;
    lock.unlock();
    return CEkProjClip::isImageMotionAnimationDisabled();
}

void CEkProjVideoClip::getImageMotionRegions(SEkRect* start, SEkRect* end)
{
    getImageMotionROI(start, end);
}

void CEkProjVideoClip::getImageSourceRegion(SEkRect* region)
{
    ReadLock lock(m_propertyLock);
    if (!m_image) {
        lock.unlock();
        CEkProjClip::getImageSourceRegion(region);
        return;
    }
    if (region)
        *region = m_imageSourceRegion;
}

int32_t CEkProjVideoClip::getExtraRotation()
{
    return readLocked(m_extraRotation);
}

bool CEkProjVideoClip::regionsFollowRotation()
{
    return readLocked(m_regionsFollowRotation);
}

bool CEkProjVideoClip::getPanAndScan(float* pan, float* scan)
{
    // The flag and both values come from one locked read. The values are written even when the
    // answer is false, and either pointer may be null.
    ReadLock lock(m_propertyLock);
    if (pan)
        *pan = m_pan;
    if (scan)
        *scan = m_scan;
    return m_panAndScan;
}

int32_t CEkProjVideoClip::getSourceBackground(SEkColor* color)
{
    ReadLock lock(m_propertyLock);
    if (color)
        *color = m_backgroundColor;
    return m_backgroundMode;
}

bool CEkProjVideoClip::getPositionerFxId(int64_t* id)
{
    CEkProjClip::getPositionerFxId(id);
    // The switch is read, and the property lock released, before the effects lock is taken, so the
    // two are not nested here. True reports the switch alone: without a positioner or its
    // instance, id is not filled in below.
    if (!isPositionerFxEnabled())
        return false;
    std::unique_lock<std::mutex> lock = lockFxSide(true);
    const CEkProjVideoFx* positioner = existingPositionerFx();
    if (id && positioner && positioner->getInstance())
        *id = positioner->getInstance()->getFilterId();
    return true;
}

bool CEkProjVideoClip::videoPropertyValue(CEkVariant* value, const CEkString& key)
{
    const std::string name = key.toUtf8().constData();
    // The first three keys go through other methods or the effects lock, so they are answered
    // before the property lock is taken.
    if (name == "videoclip-original-render") {
        *value = CEkVariant(isRawFilterEnabled());
        return true;
    }
    if (name == "videoclip-proxy-scale") {
        const CEkProjTrack* track = getTrack();
        // The type check makes the downcast valid; without a video track, value stays untouched. A
        // scale of 1/2 is packed as 4294967298: 1 in the high 32 bits, 2 in the low.
        if (!track || track->getTrackType() != CEkProjTrack::VideoTrack)
            return false;
        *value = CEkVariant((unsigned long long)static_cast<const CEkProjVideoTrack*>(track)
                                ->getPackedProxyScale());
        return true;
    }
    if (name == "videoclip-has-raw-filter") {
        std::unique_lock<std::mutex> lock = lockFxSide(true);
        *value = CEkVariant(getRawVideoFxCount() > 0);
        return true;
    }
    // The other keys copy one member each under this lock. Names must match exactly, capitals
    // included; an unknown one answers false and leaves value alone.
    ReadLock lock(m_propertyLock);
    if (name == "decode-Temporal-Layer")
        *value = CEkVariant(int(m_decodeTemporalLayer));
    else if (name == "videoclip-decode-software-used")
        *value = CEkVariant(m_decodeWithSoftware);
    else if (name == "videoclip-disable-ambiguous-crop")
        *value = CEkVariant(m_disableAmbiguousCrop);
    else if (name == "videoclip-enable-roi")
        *value = CEkVariant(m_enableRegionOfInterest);
    else if (name == "videoclip-enable-blend-slow-motion")
        *value = CEkVariant(m_blendSlowMotion);
    else if (name == "videoclip-blending-mode")
        *value = CEkVariant(int(m_blendingMode));
    else if (name == "videoclip-opacity")
        *value = CEkVariant(m_opacity);
    else if (name == "enable-video-freeze-frame")
        *value = CEkVariant(m_freezeFrame);
    else if (name == "video-freeze-frame-pos")
        *value = CEkVariant((long long)m_freezeFramePosition);
    else
        return false;
    return true;
}
