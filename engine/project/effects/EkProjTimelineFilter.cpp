#include "engine/project/effects/EkProjTimelineFilter.h"

#include <cmath>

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
