#pragma once

#include "engine/project/effects/EkAppFxInstance.h"

#include <cstdint>
#include <vector>

// One filter's place in the order in which the engine draws track or timeline
// filters: its z value, a tie-break key and the id the engine knows it by.
struct SEkFilterOrderEntry {
    float z = 0.0f;
    int64_t secondaryKey = 0;
    int64_t id = -1;
};
using EkFilterOrder = std::vector<SEkFilterOrderEntry>;

// Stable sort by z, two z values within 1e-4 of each other counting as equal
// and then ordered by the secondary key.
void EkSortFiltersByNearZ(EkFilterOrder* entries);
// Stable sort by exact z.
void EkSortFiltersByZ(EkFilterOrder* entries);
// Appends the ids of the entries in their order.
void EkAppendFilterIds(const EkFilterOrder& entries, std::vector<int64_t>* ids);

// The entries of an in-point ordered filter list, in list order: each
// filter's z value, its instance's creation sequence and engine-side id.
template <typename List>
EkFilterOrder EkFilterOrderOf(const List& list)
{
    EkFilterOrder entries;
    for (auto* filter = list.first(); filter; filter = list.next(filter)) {
        if (const CEkAppFxInstance* instance = filter->getInstance())
            entries.push_back(
                {filter->getZValue(), instance->getCreationSequence(), instance->getFilterId()});
    }
    return entries;
}
