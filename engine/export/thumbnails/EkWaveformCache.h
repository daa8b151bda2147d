#pragma once

#include "engine/core/text/EkString.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

// Whole-file waveforms, most recently used first. An entry answers a request
// for the same path (case-sensitive) whose samples per point are within 10
// of its own. Used on the GUI thread only.
class CEkWaveformCache {
public:
    static constexpr int64_t kSamplesPerPointTolerance = 10;
    static constexpr size_t kCapacity = 16;

    struct Entry {
        CEkString path;
        int64_t samplesPerPoint;
        std::vector<float> channel0;
        std::vector<float> channel1;
    };

    // The matching entry made the most recently used, or null.
    const Entry* use(const CEkString& path, int64_t samplesPerPoint);
    // Keeps a new entry unless one matches already; either way the entry
    // that is kept is made the most recently used and returned.
    const Entry* insert(Entry entry);
    // Drops the least recently used entries beyond the capacity.
    void trim();
    void clear() { m_recency.clear(); }
    size_t size() const { return m_recency.size(); }

private:
    std::list<Entry> m_recency;
};
