#include "app/timeline/KSVideoClip.h"

#include "engine/project/EkProjVideoClip.h"

CKSVideoClip::CKSVideoClip(const QString& path, CKSTrack* track) : CKSClip(VideoKind, path, track)
{
    originalPath = currentPath;
}

void CKSVideoClip::setEngineClip(CEkProjClip* clip)
{
    attachEngineClip(clip);
    if (CEkProjVideoClip* video = engineVideoClip()) {
        m_motionAnimationEnabled = video->getImageMotionAnimationEnabled();
        m_motionMode = video->getImageMotionMode();
    }
}

CEkProjVideoClip* CKSVideoClip::engineVideoClip() const
{
    CEkProjClip* clip = engineClip();
    return clip && clip->clipType() == CEkProjClip::VideoClip ? static_cast<CEkProjVideoClip*>(clip)
                                                              : nullptr;
}

void CKSVideoClip::setImageMotionAnimationEnabled(bool enabled)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setImageMotionAnimationEnabled(enabled);
    m_motionAnimationEnabled = enabled;
}

void CKSVideoClip::setImageMotionMode(int32_t mode)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    clip->setImageMotionMode(mode);
    m_motionMode = mode;
}

bool CKSVideoClip::getImageMotionAnimationEnabled() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getImageMotionAnimationEnabled() : m_motionAnimationEnabled;
}

int32_t CKSVideoClip::getImageMotionMode() const
{
    CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getImageMotionMode() : m_motionMode;
}

void CKSVideoClip::setCropTransform(const QPointF& translation, float scale)
{
    m_cropTranslation = translation;
    m_cropScale = scale;
}

void CKSVideoClip::takeModelFieldsFrom(const CKSVideoClip& other)
{
    CKSClip::takeModelFieldsFrom(other);
    carrierType = other.carrierType;
    blankClip = other.blankClip;
    splitAudio = other.splitAudio;
    m_cropTranslation = other.m_cropTranslation;
    m_cropScale = other.m_cropScale;
}
