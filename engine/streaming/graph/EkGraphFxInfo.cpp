#include "engine/streaming/graph/EkGraphFxInfo.h"

#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"

#include <utility>

namespace {

// Moves the counted objects of a callback's record into the graph's; the
// record takes whatever the graph's held and releases it when it goes.
void takeObjects(SEkEngineFxObjects& from, SEkGraphFxInfo* to)
{
    std::swap(to->engineEffectName, from.engineEffectName);
    std::swap(to->descriptor, from.descriptor);
    std::swap(to->engineEffect, from.engineEffect);
    std::swap(to->instance, from.instance);
    std::swap(to->auxiliaryFiles, from.auxiliaryFiles);
}

// Track and timeline filters report the same kind of record.
template <typename Record>
void takeFilterFields(const Record& record, SEkGraphFxInfo* info)
{
    info->firstOverlay = record.caption;
    info->secondOverlay = record.animatedSticker;
    info->inPoint = record.inPoint;
    info->outPoint = record.outPoint;
}

} // namespace

bool EkGetClipFxInfo(SEkClipCallback* callback, int64_t id, SEkGraphFxInfo* info)
{
    SEkClipFxInfo record;
    if (!callback || !callback->getFxInfo(id, &record, true))
        return false;
    takeObjects(record, info);
    info->raw = record.raw;
    return true;
}

bool EkGetTrackFilterInfo(SEkTrackCallback* callback, int64_t id, SEkGraphFxInfo* info)
{
    SEkTrackFilterInfo record;
    if (!callback || !callback->getTrackFilterInfo(id, &record))
        return false;
    takeObjects(record, info);
    takeFilterFields(record, info);
    info->composite = record.secondList;
    return true;
}

bool EkGetTimelineFilterInfo(SEkTimelineCallback* callback, int64_t id, SEkGraphFxInfo* info)
{
    SEkTimelineFilterInfo record;
    if (!callback || !callback->getTimelineFilterInfo(id, &record))
        return false;
    takeObjects(record, info);
    takeFilterFields(record, info);
    return true;
}
