/*
 * Keeps a timeline-wide effect's range and drawing order, and reacts to aspect-ratio changes. The
 * public time operations go through EkFilterTimeOps, a friend that can reach setTimesLocked, where
 * the list order and the stored times change together under one mutex.
 */
#include "engine/project/effects/EkProjTimelineFilter.h"

#include "engine/project/EkPackagedVideoFx.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTimelineFilterList.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkFilterTimes.h"

#include <cmath>
#include <mutex>

void CEkProjTimelineFilter::detach(IEkProjectContext* context)
{
    m_list = nullptr;
    m_timeline = nullptr;
    CEkProjAppFx::detach(context);
}

void CEkProjTimelineFilter::setZValue(float z)
{
    // A NaN would leave the drawing order undefined.
    if (isAttached() && !std::isnan(z))
        m_zValue = z;
}

void CEkProjTimelineFilter::setTimesLocked(int64_t inPoint, int64_t outPoint)
{
    // Stays empty when there is no timeline, as after detach; the times are then stored without a
    // lock.
    std::unique_lock<std::mutex> lock;
    if (m_timeline)
        lock = std::unique_lock<std::mutex>(m_timeline->filterListLock());
    // The list is rekeyed while m_inPoint still holds the old value. A change of the out point
    // alone leaves the order as it is and skips this.
    if (m_list && inPoint != m_inPoint)
        m_list->rekey(this, inPoint);
    m_inPoint = inPoint;
    m_outPoint = outPoint;
}

int64_t CEkProjTimelineFilter::changeInPoint(int64_t inPoint)
{
    // The flag is constant here, while track filters pass whether their out point is open.
    return EkFilterTimeOps::changeInPoint(*this, inPoint, false);
}

int64_t CEkProjTimelineFilter::changeOutPoint(int64_t outPoint)
{
    return EkFilterTimeOps::changeOutPoint(*this, outPoint);
}

void CEkProjTimelineFilter::movePosition(int64_t offset)
{
    EkFilterTimeOps::movePosition(*this, offset, false);
}

void CEkProjTimelineVideoFx::onBeforeTimeChange()
{
    if (getInstance() && getInstance()->getAuxiliaryFileCount() > 0)
        notifyTimelineChanged(getTimeline());
}

void CEkProjTimelineVideoFx::onTimelineAspectRatioChanged(uint32_t aspectFlag)
{
    if (isAttached() && isPackaged() && EkIsPackagedStoryboard(getInstance(), false))
        EkApplyPackagedFxAspectRatio(getInstance(), context(), m_packageId, aspectFlag);
}
