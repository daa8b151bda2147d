/*
 * Maintains a track effect's neighbour links and time range. Time operations pass through
 * EkFilterTimeOps to setTimesLocked, which lets the list re-sort before the new times are stored.
 */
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
    // For A, B, C, unlinking B makes A and C neighbours. At either end the missing side is null,
    // and a second call finds both links null and does nothing.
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
    // The filter still carries its old times during this call, so the new ones are passed along.
    if (m_list)
        m_list->retime(this, inPoint, outPoint);
    m_inPoint = inPoint;
    m_outPoint = outPoint;
}

int64_t CEkProjTrackFilter::changeInPoint(int64_t inPoint)
{
    // Tells the shared code that the out point is the OpenOutPoint marker and not a real time.
    return EkFilterTimeOps::changeInPoint(*this, inPoint, m_outPoint == OpenOutPoint);
}

int64_t CEkProjTrackFilter::changeOutPoint(int64_t outPoint)
{
    return EkFilterTimeOps::changeOutPoint(*this, outPoint);
}

void CEkProjTrackFilter::movePosition(int64_t offset)
{
    EkFilterTimeOps::movePosition(*this, offset, m_outPoint == OpenOutPoint);
}

void CEkProjTrackFilter::setZValue(float z)
{
    // A NaN would leave the drawing order undefined.
    if (isAttached() && !std::isnan(z))
        m_zValue = z;
}
