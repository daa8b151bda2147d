#pragma once

#include "engine/core/text/EkVarLengthArray.h"
#include "engine/streaming/timeline/EkSectionBoundarySet.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"

#include <vector>

// Cuts a track array into sections: visit(start, end, clips, count) is called
// for every stretch [start, end) over which at least one clip is in force,
// with those clips in track order. Gaps give no call. Walks one cursor per
// track through its clips, keeping only the boundaries ahead of it; for an
// ordinary timeline it allocates nothing of its own.
template <typename Visit>
void EkSweepSections(const std::vector<std::unique_ptr<CEkStreamingTrack>>& tracks, Visit&& visit)
{
    using ClipIterator = std::map<int64_t, std::unique_ptr<CEkStreamingClip>>::const_iterator;
    struct Cursor {
        ClipIterator clip;
        ClipIterator end;
    };
    CEkVarLengthArray<Cursor, 64> cursors;
    CEkVarLengthArray<CEkStreamingClip*, 64> inForce;
    CEkSectionBoundarySet boundaries;
    for (const std::unique_ptr<CEkStreamingTrack>& track : tracks) {
        if (track->clips.empty())
            continue;
        const Cursor cursor{track->clips.begin(), track->clips.end()};
        cursors.append(&cursor, 1);
        boundaries.insert(cursor.clip->second->effectiveIn);
        boundaries.insert(cursor.clip->second->effectiveOut);
    }
    inForce.resize(cursors.size());
    while (boundaries.size() >= 2) {
        const int64_t start = boundaries.smallest();
        const int64_t end = boundaries.secondSmallest();
        int count = 0;
        for (int i = 0; i < cursors.size(); ++i) {
            CEkStreamingClip* clip = cursors[i].clip->second.get();
            if (clip->effectiveIn <= start && start < clip->effectiveOut)
                inForce[count++] = clip;
        }
        if (count)
            visit(start, end, inForce.data(), count);
        boundaries.removeSmallest();
        int kept = 0;
        for (int i = 0; i < cursors.size(); ++i) {
            Cursor cursor = cursors[i];
            if (cursor.clip->second->effectiveOut <= end) {
                if (++cursor.clip == cursor.end)
                    continue;
                boundaries.insert(cursor.clip->second->effectiveIn);
                boundaries.insert(cursor.clip->second->effectiveOut);
            }
            cursors[kept++] = cursor;
        }
        cursors.resize(kept);
    }
}
