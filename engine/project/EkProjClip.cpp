#include "engine/project/EkProjClip.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/project/EkProjTime.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkSpeedCurve.h"

#include <algorithm>
#include <cmath>
#include <mutex>

CEkProjClip::CEkProjClip(CEkProjTrack* track, int32_t clipType, int32_t objectType,
                         IEkProjectContext* context)
    : CEkProjObject(objectType, context), m_track(track), m_clipType(clipType)
{
}

CEkProjClip::~CEkProjClip() = default;

void CEkProjClip::detach(IEkProjectContext* context)
{
    m_track = nullptr;
    CEkProjObject::detach(context);
}

void CEkProjClip::setFilePath(const CEkString& path)
{
    m_filePath = path;
}

CEkProjTimeline* CEkProjClip::getOwningTimeline() const
{
    return m_track ? m_track->getTimeline() : nullptr;
}

int64_t CEkProjClip::getTimelineDurationForFileDuration(int64_t fileDuration) const
{
    return m_speed == 1.0 ? fileDuration : EkRoundTime(double(fileDuration) / m_speed);
}

int64_t CEkProjClip::getTimelinePosByClipPos(int64_t filePosition) const
{
    const int64_t offset = filePosition - m_trimIn;
    return EkSaturatedAdd(m_inPoint, m_speed == 1.0 ? offset : EkRoundTime(offset / m_speed));
}

int64_t CEkProjClip::getClipPosByTimelinePos(int64_t timelinePosition) const
{
    const int64_t offset = timelinePosition - m_inPoint;
    return EkSaturatedAdd(m_trimIn, m_speed == 1.0 ? offset : EkRoundTime(offset * m_speed));
}

int64_t CEkProjClip::changeTrimInPoint(int64_t trimIn, bool ripple)
{
    return isAttached() && m_track ? m_track->changeClipTrimIn(this, trimIn, ripple) : m_trimIn;
}

int64_t CEkProjClip::changeTrimOutPoint(int64_t trimOut, bool ripple)
{
    return isAttached() && m_track ? m_track->changeClipTrimOut(this, trimOut, ripple) : m_trimOut;
}

bool CEkProjClip::moveTrimPoint(int64_t offset)
{
    return isAttached() && m_track && m_track->changeClipTrimPointsByOffset(this, offset);
}

void CEkProjClip::changeSpeed(double speed, bool keepPitch)
{
    if (!isAttached() || std::isnan(speed))
        return;
    speed = std::clamp(speed, 0.01, 100.0);
    if (std::fabs(speed - m_speed) < 1e-7 && keepPitch == m_keepPitch && !m_variableSpeed &&
        std::fabs(m_startSpeed - m_endSpeed) < 1e-7)
        return;
    if (m_track && !m_track->canRetimeClip(this, speed)) {
        EkLogTimeOutOfRange("CEkProjClip::changeSpeed");
        return;
    }
    notifyTimelineChanged(getOwningTimeline());
    m_speed = m_startSpeed = m_endSpeed = speed;
    m_keepPitch = keepPitch;
    m_variableSpeed = false;
    if (m_track)
        m_track->updateClipAfterSpeedChange(this);
}

bool CEkProjClip::changeFilePath(const CEkString& path)
{
    if (!isAttached())
        return false;
    if (path == m_filePath)
        return true;
    SEkAVFileInfo info;
    if (!context()->getAVFileInfo(path, &info)) {
        ekCritical("failed to get av file info: %s", path.toUtf8().constData());
        return false;
    }
    const bool audioOnlyFile = info.avFileType == SEkAVFileInfo::AudioOnly;
    const bool imageFile = info.avFileType == SEkAVFileInfo::Image;
    if ((m_clipType == AudioClip && imageFile) || (m_clipType == VideoClip && audioOnlyFile)) {
        ekCritical("clip type is mismatched");
        return false;
    }
    notifyTimelineChanged(getOwningTimeline());
    // A shorter file keeps the trimmed length but starts it at the file's start.
    if (!imageFile && info.duration < m_trimIn) {
        m_trimOut -= m_trimIn;
        m_trimIn = 0;
    }
    setAVFileType(imageFile);
    setFilePath(path);
    return true;
}

int64_t CEkProjClip::getFadeInDuration() const
{
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    return m_fadeInDuration;
}

int64_t CEkProjClip::getFadeOutDuration() const
{
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    return m_fadeOutDuration;
}

void CEkProjClip::setFadeInDuration(int64_t duration)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    m_fadeInDuration = std::max<int64_t>(duration, 0);
}

void CEkProjClip::setFadeOutDuration(int64_t duration)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    m_fadeOutDuration = std::max<int64_t>(duration, 0);
}

void CEkProjClip::getVolumeGain(float* left, float* right) const
{
    std::shared_lock<std::shared_mutex> lock(m_propertyLock);
    m_gain.get(left, right);
}

void CEkProjClip::setVolumeGain(float left, float right)
{
    std::unique_lock<std::shared_mutex> lock(m_propertyLock);
    m_gain.set(left, right);
}

int CEkProjClip::getAudioStreamCount() const
{
    SEkAVFileInfo info;
    if (!isAttached() || !context()->getAVFileInfo(m_filePath, &info))
        return 0;
    return info.audioStreamCount;
}
