/*
 * Keeps a duration and a mode beside a counted engine transition: the getters prefer the attached
 * engine object, and the cached pair answers when there is none.
 */
#include "app/timeline/KSTransition.h"

#include "engine/project/EkProjTransition.h"

CKSTransition::CKSTransition(int32_t sourceClipIndex, const QString& nameOrPackageId,
                             int32_t mediaType)
    : m_sourceClipIndex(sourceClipIndex), m_mediaType(mediaType), m_nameOrPackageId(nameOrPackageId)
{
}

CKSTransition::~CKSTransition() = default;

void CKSTransition::setEngineTransition(CEkProjTransition* transition)
{
    m_engineTransition = EkRetainCounted(transition);
    // Null detaches but leaves the cached pair alone, so the getters then return the last values
    // stored here.
    if (!transition)
        return;
    m_duration = transition->getDuration();
    m_durationMode = transition->getMatchMode();
}

int64_t CKSTransition::getDuration() const
{
    return m_engineTransition ? m_engineTransition->getDuration() : m_duration;
}

int32_t CKSTransition::getDurationMode() const
{
    return m_engineTransition ? m_engineTransition->getMatchMode() : m_durationMode;
}

void CKSTransition::setDuration(int64_t duration, int32_t mode)
{
    if (!m_engineTransition)
        return;
    m_engineTransition->setDuration(duration, mode);
    // After a call with 100000 the getter gives the engine's 250000, and 100000 once detached.
    m_duration = duration;
    m_durationMode = mode;
}
