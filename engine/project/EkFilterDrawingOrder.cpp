/*
 * Orders filter entries by ascending z and extracts their ids in that order. Both sorts are
 * stable, so callers must supply entries in the order that ties should keep.
 */
#include "engine/project/EkFilterDrawingOrder.h"

#include <algorithm>
#include <cmath>

void EkSortFiltersByNearZ(EkFilterOrder* entries)
{
    std::stable_sort(entries->begin(), entries->end(),
                     [](const SEkFilterOrderEntry& a, const SEkFilterOrderEntry& b) {
                         if (std::fabs(double(a.z) - double(b.z)) > 1e-4)
                             return a.z < b.z;
                         return a.secondaryKey < b.secondaryKey;
                     });
}

void EkSortFiltersByZ(EkFilterOrder* entries)
{
    // Compares z exactly and ignores secondaryKey.
    std::stable_sort(
        entries->begin(), entries->end(),
        [](const SEkFilterOrderEntry& a, const SEkFilterOrderEntry& b) { return a.z < b.z; });
}

void EkAppendFilterIds(const EkFilterOrder& entries, std::vector<int64_t>* ids)
{
    // Ids go after those already in the vector, which is not cleared.
    for (const SEkFilterOrderEntry& entry : entries)
        ids->push_back(entry.id);
}
