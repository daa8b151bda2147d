/*
 * Answers and changes a time range through the engine object passed to each call, keeping a copy
 * of in point and duration for calls that pass null.
 */
#include "app/timeline/KSTrackFilterTimes.h"

#include "engine/project/effects/EkProjTrackFilter.h"

int64_t CKSTrackFilterTimes::inPoint(const CEkProjTrackFilter* filter) const
{
    return filter ? filter->getInPoint() : m_inPoint;
}

int64_t CKSTrackFilterTimes::duration(const CEkProjTrackFilter* filter) const
{
    // The engine gives two end points, not a length: in 2000000 and out 5000000 make 3000000.
    return filter ? filter->getOutPoint() - filter->getInPoint() : m_duration;
}

void CKSTrackFilterTimes::refresh(const CEkProjTrackFilter& filter)
{
    m_inPoint = filter.getInPoint();
    m_duration = filter.getOutPoint() - m_inPoint;
}

int64_t CKSTrackFilterTimes::changeInPoint(CEkProjTrackFilter* filter, int64_t inPoint)
{
    if (!filter)
        return -1;
    filter->changeInPoint(inPoint);
    // Both values are re-read, since moving the in point alone also changes the duration.
    refresh(*filter);
    return m_inPoint;
}

int64_t CKSTrackFilterTimes::changeOutPoint(CEkProjTrackFilter* filter, int64_t outPoint)
{
    if (!filter)
        return -1;
    filter->changeOutPoint(outPoint);
    refresh(*filter);
    // The out point is not stored, so it comes from the engine.
    return filter->getOutPoint();
}

void CKSTrackFilterTimes::movePosition(CEkProjTrackFilter* filter, int64_t offset)
{
    if (!filter)
        return;
    filter->movePosition(offset);
    refresh(*filter);
}
