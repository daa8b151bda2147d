/*
 * Keeps filters in a multimap keyed by in point, beside a map from id to filter. The key is a copy
 * of the filter's in point, so the two must change together: move goes through rekey before it
 * touches the filter's times. Each listed filter carries one reference, taken on insert and given
 * back on removal. Track edits go through the two shift methods, which work on a snapshot and
 * move, shorten or remove each filter.
 */
#include "engine/project/EkProjTimelineFilterList.h"

#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

#include <iterator>

// Detaching asks the owner for its context, so the owner must still be usable while a list with
// entries is destroyed.
CEkProjTimelineFilterList::~CEkProjTimelineFilterList()
{
    detachAll();
}

bool CEkProjTimelineFilterList::insert(CEkProjTimelineFilter* filter)
{
    if (!filter || filter->m_list)
        return false;
    filter->addRef();
    // The upper bound puts the filter behind those with the same in point: with keys 0, 5, 5, 9 a
    // new 5 lands just before the 9.
    m_entries.emplace_hint(m_entries.upper_bound(filter->getInPoint()), filter->getInPoint(),
                           filter);
    filter->m_list = this;
    if (const CEkAppFxInstance* instance = filter->getInstance())
        m_ids.emplace(instance->getFilterId(), filter);
    return true;
}

// Looks only among entries keyed by the filter's current in point, so it misses a filter whose in
// point was changed before its key.
CEkProjTimelineFilterList::Entries::iterator
CEkProjTimelineFilterList::find(const CEkProjTimelineFilter* filter)
{
    const auto range = m_entries.equal_range(filter->getInPoint());
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == filter)
            return entry;
    }
    return m_entries.end();
}

CEkProjTimelineFilter* CEkProjTimelineFilterList::remove(CEkProjTimelineFilter* filter)
{
    if (!filter || filter->m_list != this)
        return nullptr;
    const auto entry = find(filter);
    if (entry == m_entries.end())
        return nullptr;
    const auto after = m_entries.erase(entry);
    if (const CEkAppFxInstance* instance = filter->getInstance()) {
        const auto id = m_ids.find(instance->getFilterId());
        // Insert keeps the first holder of an id, so the entry is erased only when it points to
        // this filter.
        if (id != m_ids.end() && id->second == filter)
            m_ids.erase(id);
    }
    filter->detach(m_owner->context());
    // This gives back the list's reference and may destroy the filter, so the filter is not used
    // afterwards.
    filter->release();
    return after == m_entries.end() ? nullptr : after->second;
}

void CEkProjTimelineFilterList::detachAll()
{
    for (auto& entry : m_entries) {
        entry.second->detach(m_owner->context());
        entry.second->release();
    }
    m_entries.clear();
    m_ids.clear();
}

CEkProjTimelineFilter* CEkProjTimelineFilterList::first() const
{
    return m_entries.empty() ? nullptr : m_entries.begin()->second;
}

CEkProjTimelineFilter* CEkProjTimelineFilterList::next(const CEkProjTimelineFilter* filter) const
{
    if (!filter || filter->m_list != this)
        return nullptr;
    const auto range = m_entries.equal_range(filter->getInPoint());
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == filter) {
            const auto after = std::next(entry);
            return after == m_entries.end() ? nullptr : after->second;
        }
    }
    return nullptr;
}

CEkProjTimelineFilter* CEkProjTimelineFilterList::findById(int64_t id) const
{
    const auto found = m_ids.find(id);
    return found == m_ids.end() ? nullptr : found->second;
}

std::vector<CEkProjTimelineFilter*> CEkProjTimelineFilterList::snapshot() const
{
    std::vector<CEkProjTimelineFilter*> all;
    for (const auto& entry : m_entries)
        all.push_back(entry.second);
    return all;
}

void CEkProjTimelineFilterList::rekey(CEkProjTimelineFilter* filter, int64_t inPoint)
{
    const auto entry = find(filter);
    if (entry == m_entries.end())
        return;
    m_entries.erase(entry);
    m_entries.emplace_hint(m_entries.upper_bound(inPoint), inPoint, filter);
}

void CEkProjTimelineFilterList::move(CEkProjTimelineFilter* filter, int64_t delta)
{
    // Must come first, as rekey finds the entry by the old in point. A filter at 10 to 20 moved by
    // 5 is found under 10, keyed under 15, then set to 15 to 25.
    rekey(filter, filter->m_inPoint + delta);
    filter->m_inPoint += delta;
    filter->m_outPoint += delta;
    filter->onMoved(delta);
}

void CEkProjTimelineFilterList::truncate(CEkProjTimelineFilter* filter, int64_t outPoint)
{
    const int64_t minimum = filter->getMinDuration();
    // With an in point of 100, a cut at 130 and a minimum of 40, the remaining 30 is too short and
    // the filter goes. A minimum of 0 never removes it.
    if (minimum > 0 && outPoint - filter->getInPoint() < minimum) {
        remove(filter);
        return;
    }
    filter->m_outPoint = outPoint;
    filter->onOutPointChanged(outPoint);
}

void CEkProjTimelineFilterList::shiftForInsert(int64_t position, int64_t length)
{
    // Iterates over a copy, since moving re-inserts entries further on and truncating may erase
    // them. For 50 inserted at 100, a filter at 100 to 200 moves to 150 to 250, one at 40 to 120
    // ends at 100, and one ending at 100 stays.
    for (CEkProjTimelineFilter* filter : snapshot()) {
        if (!filter->followsEdits() || filter->getOutPoint() <= position)
            continue;
        if (filter->getInPoint() >= position)
            move(filter, length);
        else
            truncate(filter, position);
    }
}

void CEkProjTimelineFilterList::shiftForRemove(int64_t start, int64_t length)
{
    for (CEkProjTimelineFilter* filter : snapshot()) {
        if (!filter->followsEdits() || filter->getOutPoint() <= start)
            continue;
        // The in point decides. With 50 removed at 100, a filter at 150 to 200 moves to 100 to
        // 150, one at 120 to 300 is removed although it ends past the gap, and one at 60 to 300 is
        // cut to 60 to 100.
        if (filter->getInPoint() >= start + length)
            move(filter, -length);
        else if (filter->getInPoint() >= start)
            remove(filter);
        else
            truncate(filter, start);
    }
}
