#include "app/timeline/KSClip.h"

#include "app/timeline/KSTrack.h"
#include "engine/project/EkProjClip.h"

CKSClip::CKSClip(int32_t kind, const QString& path, CKSTrack* track)
    : currentPath(CEkString::fromQString(path)), m_kind(kind), m_track(track)
{
}

CKSClip::~CKSClip() = default;

CKSTrack* CKSClip::getTrack() const
{
    return m_track.data();
}

void CKSClip::getEngineClip(CEkProjClip** clip) const
{
    if (!clip || !m_engineClip)
        return;
    m_engineClip->addRef();
    *clip = m_engineClip.get();
}

void CKSClip::attachEngineClip(CEkProjClip* clip)
{
    m_engineClip = EkRetainCounted(clip);
    if (!clip)
        return;
    m_trimIn = clip->getTrimIn();
    m_trimOut = clip->getTrimOut();
    m_inPoint = clip->getInPoint();
    m_outPoint = clip->getOutPoint();
    float right = 0.0f;
    clip->getVolumeGain(&m_volume, &right);
    m_speed = float(clip->getSpeed());
    m_speedCurve = clip->getClipVariableSpeedCurvesString();
    m_keepAudioPitch = clip->getKeepPitch();
    m_fadeInDuration = clip->getFadeInDuration();
    m_fadeOutDuration = clip->getFadeOutDuration();
}

int64_t CKSClip::getTrimIn() const
{
    return m_engineClip ? m_engineClip->getTrimIn() : m_trimIn;
}

int64_t CKSClip::getTrimOut() const
{
    return m_engineClip ? m_engineClip->getTrimOut() : m_trimOut;
}

int64_t CKSClip::getInPoint() const
{
    return m_engineClip ? m_engineClip->getInPoint() : m_inPoint;
}

int64_t CKSClip::getOutPoint() const
{
    return m_engineClip ? m_engineClip->getOutPoint() : m_outPoint;
}

int64_t CKSClip::getIndex() const
{
    return m_engineClip ? m_engineClip->getIndex() : 0;
}

void CKSClip::takeModelFieldsFrom(const CKSClip& other)
{
    currentPath = other.currentPath;
    reversedPath = other.reversedPath;
    originalPath = other.originalPath;
}
