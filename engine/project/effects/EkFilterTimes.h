#pragma once

#include <algorithm>
#include <cstdint>

// The time rules shared by track and timeline filters: a filter covers
// [in, out) with in < out and in >= 0, within its duration limits (0 is no
// limit).

// The in point a change to the requested one gives. An open out point lies
// beyond any in point and has no limits.
inline int64_t EkFilterInPointFor(int64_t requested, int64_t outPoint, int64_t minimum,
                                  int64_t maximum, bool openOut)
{
    if (openOut)
        return std::max<int64_t>(requested, 0);
    int64_t result = std::min(requested, outPoint - 1);
    if (minimum > 0 && outPoint - result < minimum)
        result = outPoint - minimum;
    result = std::max<int64_t>(result, 0);
    if (maximum > 0 && outPoint - result > maximum)
        result = outPoint - maximum;
    return result;
}

inline int64_t EkFilterOutPointFor(int64_t requested, int64_t inPoint, int64_t minimum,
                                   int64_t maximum)
{
    int64_t result = std::max(requested, inPoint + 1);
    if (minimum > 0 && result - inPoint < minimum)
        result = inPoint + minimum;
    if (maximum > 0 && result - inPoint > maximum)
        result = inPoint + maximum;
    return result;
}

// The three time operations of a track or timeline filter, which befriend
// it: each answers the resulting time, a detached filter keeps its times, and
// a change runs the filter's hooks around its locked store. An open out
// point stays open.
struct EkFilterTimeOps {
    template <typename Filter>
    static int64_t changeInPoint(Filter& filter, int64_t inPoint, bool openOut)
    {
        if (!filter.isAttached())
            return filter.m_inPoint;
        const int64_t result = EkFilterInPointFor(
            inPoint, filter.m_outPoint, filter.getMinDuration(), filter.getMaxDuration(), openOut);
        if (result == filter.m_inPoint)
            return result;
        filter.onBeforeTimeChange();
        filter.setTimesLocked(result, filter.m_outPoint);
        filter.onInPointChanged(result);
        return result;
    }

    template <typename Filter>
    static int64_t changeOutPoint(Filter& filter, int64_t outPoint)
    {
        if (!filter.isAttached())
            return filter.m_outPoint;
        const int64_t result = EkFilterOutPointFor(
            outPoint, filter.m_inPoint, filter.getMinDuration(), filter.getMaxDuration());
        if (result == filter.m_outPoint)
            return result;
        filter.onBeforeTimeChange();
        filter.setTimesLocked(filter.m_inPoint, result);
        filter.onOutPointChanged(result);
        return result;
    }

    template <typename Filter>
    static void movePosition(Filter& filter, int64_t offset, bool openOut)
    {
        if (!filter.isAttached())
            return;
        offset = std::max(offset, -filter.m_inPoint);
        if (offset == 0)
            return;
        filter.onBeforeTimeChange();
        filter.setTimesLocked(filter.m_inPoint + offset,
                              openOut ? filter.m_outPoint : filter.m_outPoint + offset);
        filter.onMoved(offset);
    }
};
