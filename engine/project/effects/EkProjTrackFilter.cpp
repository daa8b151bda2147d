#include "engine/project/effects/EkProjTrackFilter.h"

#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackFilterList.h"
#include "engine/project/effects/EkFilterTimes.h"

#include <algorithm>
#include <cmath>
#include <mutex>

void CEkProjTrackFilter::detach(IEkProjectContext* context)
{
    unlink();
    m_list = nullptr;
    m_track = nullptr;
    CEkProjAppFx::detach(context);
}

void CEkProjTrackFilter::unlink()
{
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_previous = m_next = nullptr;
}

void CEkProjTrackFilter::setTimesLocked(int64_t inPoint, int64_t outPoint)
{
    std::unique_lock<std::mutex> lock;
    if (m_track)
        lock = std::unique_lock<std::mutex>(m_track->filterLock());
    if (m_list && inPoint != m_inPoint)
        m_list->relink(this, inPoint);
    m_inPoint = inPoint;
    m_outPoint = outPoint;
}

int64_t CEkProjTrackFilter::changeInPoint(int64_t inPoint)
{
    if (!isAttached())
        return m_inPoint;
    // An open out point lies at the end of the track, beyond any in point.
    const int64_t result = EkFilterInPointFor(inPoint, m_outPoint, getMinDuration(),
                                              getMaxDuration(), m_outPoint == OpenOutPoint);
    if (result == m_inPoint)
        return result;
    onBeforeTimeChange();
    setTimesLocked(result, m_outPoint);
    onInPointChanged(result);
    return result;
}

int64_t CEkProjTrackFilter::changeOutPoint(int64_t outPoint)
{
    if (!isAttached())
        return m_outPoint;
    const int64_t result =
        EkFilterOutPointFor(outPoint, m_inPoint, getMinDuration(), getMaxDuration());
    if (result == m_outPoint)
        return result;
    onBeforeTimeChange();
    setTimesLocked(m_inPoint, result);
    onOutPointChanged(result);
    return result;
}

void CEkProjTrackFilter::movePosition(int64_t offset)
{
    if (!isAttached())
        return;
    offset = std::max(offset, -m_inPoint);
    if (offset == 0)
        return;
    onBeforeTimeChange();
    const bool open = m_outPoint == OpenOutPoint;
    setTimesLocked(m_inPoint + offset, open ? m_outPoint : m_outPoint + offset);
    onMoved(offset);
}

void CEkProjTrackFilter::setZValue(float z)
{
    // A NaN would leave the drawing order undefined.
    if (isAttached() && !std::isnan(z))
        m_zValue = z;
}
