/*
 * Keeps the filters in a multimap keyed by in point, beside an index by id and a multiset of
 * reaches that tells position lookups how far back to start. Adding, retiming and removing must
 * update these together with the neighbour links in the filters. An entry is found again through
 * its filter's current in point, so the list has to be told of new times before the filter takes
 * them. Each entry owns one reference to its filter, taken on insertion and given back on removal.
 */
#include "engine/project/EkProjTrackFilterList.h"

#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackFilter.h"

#include <cstdint>
#include <iterator>

// Without a timeline clear() returns early and leaves the entries, so their references are dropped
// here without a detach. After a full clear the loop finds nothing and no filter is released
// twice. The owner must still be alive, since clear() asks it for the timeline.
CEkProjTrackFilterList::~CEkProjTrackFilterList()
{
    clear();
    for (auto& entry : m_entries)
        entry.second->release();
}

bool CEkProjTrackFilterList::add(CEkProjTrackFilter* filter)
{
    if (!filter || filter->m_list || filter->m_previous || filter->m_next)
        return false;
    insert(filter, filter->getInPoint());
    // emplace keeps an existing entry, so when two filters share an id the first one added stays
    // the one found.
    if (const CEkAppFxInstance* instance = filter->getInstance())
        m_ids.emplace(instance->getFilterId(), filter);
    return true;
}

CEkProjTrackFilter* CEkProjTrackFilterList::findById(int64_t id) const
{
    const auto found = m_ids.find(id);
    return found == m_ids.end() ? nullptr : found->second;
}

void CEkProjTrackFilterList::forgetId(const CEkProjTrackFilter* filter)
{
    const CEkAppFxInstance* instance = filter->getInstance();
    if (!instance)
        return;
    const auto found = m_ids.find(instance->getFilterId());
    // The entry may belong to another filter with the same id; that one must stay findable.
    if (found != m_ids.end() && found->second == filter)
        m_ids.erase(found);
}

// Unlike add, this neither checks for existing links nor indexes the id. The upper_bound hint puts
// the filter behind those of equal key.
void CEkProjTrackFilterList::insert(CEkProjTrackFilter* filter, int64_t key)
{
    filter->addRef();
    link(m_entries.emplace_hint(m_entries.upper_bound(key), key, filter));
    noteReach(key, filter->getOutPoint());
}

// A filter keyed at 100 with out point 250 has a reach of 150.
void CEkProjTrackFilterList::noteReach(int64_t key, int64_t outPoint)
{
    if (outPoint == CEkProjTrackFilter::OpenOutPoint)
        ++m_openEnded;
    else
        m_reaches.insert(outPoint - key);
}

void CEkProjTrackFilterList::forgetReach(int64_t key, int64_t outPoint)
{
    if (outPoint == CEkProjTrackFilter::OpenOutPoint) {
        --m_openEnded;
        return;
    }
    const auto reach = m_reaches.find(outPoint - key);
    // Erasing through the iterator drops one copy; erasing by value would also drop the equal
    // reaches of other filters.
    if (reach != m_reaches.end())
        m_reaches.erase(reach);
}

// The entry must already be in the map, since both neighbours are read from its place there.
void CEkProjTrackFilterList::link(Entries::iterator entry)
{
    CEkProjTrackFilter* filter = entry->second;
    filter->m_previous = entry == m_entries.begin() ? nullptr : std::prev(entry)->second;
    const auto after = std::next(entry);
    filter->m_next = after == m_entries.end() ? nullptr : after->second;
    if (filter->m_previous)
        filter->m_previous->m_next = filter;
    if (filter->m_next)
        filter->m_next->m_previous = filter;
    filter->m_list = this;
}

// Several filters may share an in point, so the equal keys are compared by pointer. If the
// filter's in point no longer matches its key, the search fails.
CEkProjTrackFilterList::Entries::iterator
CEkProjTrackFilterList::find(const CEkProjTrackFilter* filter)
{
    const auto range = m_entries.equal_range(filter->getInPoint());
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == filter)
            return entry;
    }
    return m_entries.end();
}

// The reference travels with the filter, so there is no addRef or release. The passed iterator is
// invalid afterwards.
void CEkProjTrackFilterList::moveEntry(Entries::iterator entry, int64_t key)
{
    CEkProjTrackFilter* filter = entry->second;
    filter->unlink();
    m_entries.erase(entry);
    link(m_entries.emplace_hint(m_entries.upper_bound(key), key, filter));
}

void CEkProjTrackFilterList::relink(CEkProjTrackFilter* filter, int64_t key)
{
    const auto entry = find(filter);
    if (entry == m_entries.end())
        return;
    forgetReach(entry->first, filter->getOutPoint());
    moveEntry(entry, key);
    noteReach(key, filter->getOutPoint());
}

void CEkProjTrackFilterList::retime(CEkProjTrackFilter* filter, int64_t inPoint, int64_t outPoint)
{
    const auto entry = find(filter);
    if (entry == m_entries.end())
        return;
    // Copied now because moveEntry erases the entry.
    const int64_t oldKey = entry->first;
    const int64_t oldOut = filter->getOutPoint();
    if (inPoint != oldKey)
        moveEntry(entry, inPoint);
    // A move keeps the reach: most retimes leave the reaches alone.
    const bool open = outPoint == CEkProjTrackFilter::OpenOutPoint;
    const bool wasOpen = oldOut == CEkProjTrackFilter::OpenOutPoint;
    // Moving 100-250 to 300-450 leaves the reach at 150 and returns here; changing it to 300-400
    // replaces 150 by 100.
    if (open == wasOpen && (open || outPoint - inPoint == oldOut - oldKey))
        return;
    forgetReach(oldKey, oldOut);
    noteReach(inPoint, outPoint);
}

CEkProjTrackFilter* CEkProjTrackFilterList::first() const
{
    return m_entries.empty() ? nullptr : m_entries.begin()->second;
}

CEkProjTrackFilter* CEkProjTrackFilterList::next(const CEkProjTrackFilter* filter) const
{
    return filter && filter->m_list == this ? filter->m_next : nullptr;
}

void CEkProjTrackFilterList::filtersAt(int64_t position,
                                       std::vector<CEkProjTrackFilter*>* filters) const
{
    auto entry = m_entries.begin();
    // One open-ended filter rules out the shortcut, because its end depends on the owner's
    // duration and it has no stored reach.
    if (m_openEnded == 0 && !m_reaches.empty()) {
        // Entries keyed at or before position - longest reach end before it.
        const int64_t longest = *m_reaches.rbegin();
        // With a longest reach of 150 and position 400 the walk starts behind key 250, as a filter
        // starting there ends by 400 and out points are exclusive. The second test keeps the
        // subtraction from overflowing.
        if (longest > 0 && position >= INT64_MIN + longest)
            entry = m_entries.upper_bound(position - longest);
    }
    for (; entry != m_entries.end() && entry->first <= position; ++entry) {
        CEkProjTrackFilter* filter = entry->second;
        const int64_t outPoint = filter->getOutPoint() == CEkProjTrackFilter::OpenOutPoint
                                     ? m_owner->getDuration()
                                     : filter->getOutPoint();
        if (outPoint > position)
            filters->push_back(filter);
    }
}

CEkProjTrackFilter* CEkProjTrackFilterList::remove(CEkProjTrackFilter* filter)
{
    if (!filter || filter->m_list != this)
        return nullptr;
    const auto entry = find(filter);
    if (entry == m_entries.end())
        return nullptr;
    // The follower, the id and the reach are all read before the entry is erased. The release
    // comes last because it may destroy the filter.
    const auto after = std::next(entry);
    CEkProjTrackFilter* following = after == m_entries.end() ? nullptr : after->second;
    forgetId(filter);
    forgetReach(entry->first, filter->getOutPoint());
    CEkProjTimeline* timeline = m_owner->getTimeline();
    filter->detach(timeline ? timeline->context() : nullptr);
    filter->unlink();
    filter->m_list = nullptr;
    m_entries.erase(entry);
    filter->release();
    return following;
}

void CEkProjTrackFilterList::clear()
{
    CEkProjTimeline* timeline = m_owner->getTimeline();
    if (!timeline)
        return;
    for (auto& entry : m_entries) {
        CEkProjTrackFilter* filter = entry.second;
        filter->detach(timeline->context());
        // The whole list goes, so the links are simply reset instead of being rejoined around each
        // filter.
        filter->m_previous = filter->m_next = nullptr;
        filter->m_list = nullptr;
        filter->release();
    }
    m_entries.clear();
    m_ids.clear();
    m_reaches.clear();
    m_openEnded = 0;
}
