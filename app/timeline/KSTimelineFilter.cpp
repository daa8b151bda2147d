#include "app/timeline/KSTimelineFilter.h"

#include "engine/project/effects/EkProjTimelineFilter.h"

CKSTimelineFilter::CKSTimelineFilter(int64_t inPoint, int64_t duration,
                                     const QString& nameOrPackageId)
    : CKSFilter(nameOrPackageId), m_inPoint(inPoint), m_duration(duration)
{
}

void CKSTimelineFilter::setEngineFx(CEkProjTimelineVideoFx* fx)
{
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
