/*
 * Keeps a track's transitions in an array sorted by clip index and finds them by binary search.
 * Taking one out leaves a null hole that a later insert can refill; m_holes counts the holes and
 * must change with them, since size() subtracts it. Renumbering sweeps the holes out, shifts a
 * stretch of indices and merges it back in order.
 */
#include "engine/project/EkProjTransitionTable.h"

#include "engine/project/EkProjTransition.h"

#include <algorithm>

namespace {

bool indexBefore(const CEkProjTransitionTable::Entry& entry, int32_t index)
{
    return entry.first < index;
}

} // namespace

std::vector<CEkProjTransitionTable::Entry>::iterator CEkProjTransitionTable::lowerBound(int32_t index)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), index, indexBefore);
}

std::vector<CEkProjTransitionTable::Entry>::const_iterator
CEkProjTransitionTable::lowerBound(int32_t index) const
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), index, indexBefore);
}

// A hole gives null, just like an index that was never stored.
CEkProjTransition* CEkProjTransitionTable::find(int32_t index) const
{
    const auto found = lowerBound(index);
    return found != m_entries.end() && found->first == index ? found->second : nullptr;
}

bool CEkProjTransitionTable::insert(int32_t index, CEkProjTransition* transition)
{
    // Tracks are mostly built and extended at their end.
    if (m_entries.empty() || m_entries.back().first < index) {
        m_entries.emplace_back(index, transition);
        return true;
    }
    const auto place = lowerBound(index);
    // An entry at this index blocks the insert only if it holds a transition; a hole is filled in
    // place, without moving other entries.
    if (place != m_entries.end() && place->first == index) {
        if (place->second)
            return false;
        place->second = transition;
        --m_holes;
        return true;
    }
    m_entries.emplace(place, index, transition);
    return true;
}

CEkProjTransition* CEkProjTransitionTable::take(int32_t index)
{
    const auto found = lowerBound(index);
    if (found == m_entries.end() || found->first != index || !found->second)
        return nullptr;
    CEkProjTransition* transition = found->second;
    // A hole keeps the place for a transition stored there next, as a
    // replacement does; holes are swept out once they are the majority.
    found->second = nullptr;
    // With five entries, the third hole triggers the sweep, since 3 * 2 exceeds 5.
    if (++m_holes * 2 > m_entries.size())
        compact();
    return transition;
}

void CEkProjTransitionTable::clear()
{
    m_entries.clear();
    m_holes = 0;
}

void CEkProjTransitionTable::compact()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& entry) { return !entry.second; }),
                    m_entries.end());
    m_holes = 0;
}

// For entries 1, 2, 4 and 5, moving 2 to 4 by 1 turns 2 into 3 and hands the transition at 4 to
// `dropped`, because 5 is taken; 1, 3 and 5 remain. The callback runs while the array is half
// rebuilt, so it must not use the table.
void CEkProjTransitionTable::renumber(int32_t first, int32_t last, int32_t delta,
                                      const std::function<void(CEkProjTransition*)>& dropped)
{
    if (last < first || delta == 0)
        return;
    // Holes must go first: a moved one would be dereferenced below, and one outside the stretch
    // would count as a taken index.
    compact();
    const auto begin = lowerBound(first);
    const auto end = std::upper_bound(
        begin, m_entries.end(), last,
        [](int32_t index, const Entry& entry) { return index < entry.first; });
    if (begin == end)
        return;
    std::vector<Entry> moved(begin, end);
    m_entries.erase(begin, end);
    // Shifted by one delta the moved indices stay distinct and in order, so
    // they can meet only transitions outside the stretch.
    const auto outside = m_entries.size();
    for (Entry& entry : moved) {
        entry.first += delta;
        // Worked out anew on each pass because push_back may reallocate the array. The search
        // stops before the appended entries, which are not merged yet.
        const auto stop = m_entries.begin() + std::ptrdiff_t(outside);
        const auto found = std::lower_bound(m_entries.begin(), stop, entry.first, indexBefore);
        if (found != stop && found->first == entry.first) {
            dropped(entry.second);
            continue;
        }
        entry.second->setSourceClipIndex(entry.first);
        m_entries.push_back(entry);
    }
    std::inplace_merge(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(outside),
                       m_entries.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
}
