#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// Engine timelines made and destroyed while a source runs: queued from the
// streaming context's thread, applied in order on the source's own thread,
// which alone touches its per-timeline table.
class CEkTimelineChangeQueue {
public:
    void add(uint32_t timelineId) { push(timelineId, true); }
    void remove(uint32_t timelineId) { push(timelineId, false); }

    // Source thread: a new timeline gets an empty state; a removed one has
    // every track state reset first.
    template <typename State, typename ResetTrack>
    void applyTo(std::map<uint32_t, State>& states, ResetTrack resetTrack)
    {
        std::vector<std::pair<uint32_t, bool>> changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            changes.swap(m_changes);
        }
        for (const auto& change : changes) {
            if (change.second) {
                states.emplace(change.first, State());
                continue;
            }
            const auto found = states.find(change.first);
            if (found == states.end())
                continue;
            for (auto& track : found->second.tracks)
                resetTrack(track);
            states.erase(found);
        }
    }

private:
    void push(uint32_t timelineId, bool added)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changes.emplace_back(timelineId, added);
    }

    std::mutex m_mutex;
    // (id, added), oldest first.
    std::vector<std::pair<uint32_t, bool>> m_changes;
};
