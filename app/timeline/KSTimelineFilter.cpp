/*
 * Keeps a cached in point, duration, drawing order and kind beside an optional engine effect.
 * While an effect is attached, the time getters ask it directly, and each time change goes to it
 * first and is then read back into the cache. Without one, the cached values answer.
 */
#include "app/timeline/KSTimelineFilter.h"

#include "engine/project/effects/EkProjTimelineFilter.h"

CKSTimelineFilter::CKSTimelineFilter(int64_t inPoint, int64_t duration,
                                     const QString& nameOrPackageId)
    : CKSFilter(nameOrPackageId), m_inPoint(inPoint), m_duration(duration)
{
}

void CKSTimelineFilter::setEngineFx(CEkProjTimelineVideoFx* fx)
{
    // A null effect skips this block, so the last drawing order and kind survive a detach. The
    // kind must be set before attachEngineFx, whose second argument depends on it.
    if (fx) {
        m_zValue = int32_t(fx->getZValue());
        m_fxKind = fx->isPackaged() ? PackagedFx : BuiltinFx;
    }
    attachEngineFx(fx, m_fxKind == PackagedFx);
}

CEkProjTimelineVideoFx* CKSTimelineFilter::engineVideoFx() const
{
    return static_cast<CEkProjTimelineVideoFx*>(engineFx());
}

int64_t CKSTimelineFilter::getInPoint() const
{
    const CEkProjTimelineVideoFx* fx = engineVideoFx();
    return fx ? fx->getInPoint() : m_inPoint;
}

int64_t CKSTimelineFilter::getDuration() const
{
    const CEkProjTimelineVideoFx* fx = engineVideoFx();
    return fx ? fx->getOutPoint() - fx->getInPoint() : m_duration;
}

// Callers must have checked that an effect is attached. The in point is refreshed first because
// the duration is computed from it.
void CKSTimelineFilter::refreshTimes()
{
    const CEkProjTimelineVideoFx* fx = engineVideoFx();
    m_inPoint = fx->getInPoint();
    m_duration = fx->getOutPoint() - m_inPoint;
}

int64_t CKSTimelineFilter::changeInPoint(int64_t inPoint)
{
    if (CEkProjTimelineVideoFx* fx = engineVideoFx()) {
        fx->changeInPoint(inPoint);
        refreshTimes();
    }
    return m_inPoint;
}

int64_t CKSTimelineFilter::changeOutPoint(int64_t outPoint)
{
    if (CEkProjTimelineVideoFx* fx = engineVideoFx()) {
        fx->changeOutPoint(outPoint);
        refreshTimes();
    }
    // The out point is not stored: an in point of 1000000 with a duration of 3000000 answers
    // 4000000.
    return m_inPoint + m_duration;
}

void CKSTimelineFilter::movePosition(int64_t offset)
{
    if (CEkProjTimelineVideoFx* fx = engineVideoFx()) {
        fx->movePosition(offset);
        refreshTimes();
    }
}

void CKSTimelineFilter::setZValue(int z)
{
    if (CEkProjTimelineVideoFx* fx = engineVideoFx())
        fx->setZValue(float(z));
    m_zValue = z;
}
