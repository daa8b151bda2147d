/*
 * Keeps finished waveforms in a single linked list ordered by last use, so lookups, insertions and
 * evictions relink nodes and leave the other entries' addresses unchanged.
 */
#include "engine/export/thumbnails/EkWaveformCache.h"

#include <algorithm>
#include <cstdlib>

const CEkWaveformCache::Entry* CEkWaveformCache::use(const CEkString& path, int64_t samplesPerPoint)
{
    // Sixteen entries: a scan in recency order is the whole lookup.
    const auto found = std::find_if(m_recency.begin(), m_recency.end(), [&](const Entry& entry) {
        return entry.path == path &&
               std::llabs(entry.samplesPerPoint - samplesPerPoint) <= kSamplesPerPointTolerance;
    });
    if (found == m_recency.end())
        return nullptr;
    m_recency.splice(m_recency.begin(), m_recency, found);
    return &m_recency.front();
}

const CEkWaveformCache::Entry* CEkWaveformCache::insert(Entry entry)
{
    if (const Entry* existing = use(entry.path, entry.samplesPerPoint))
        return existing;
    m_recency.push_front(std::move(entry));
    return &m_recency.front();
}

void CEkWaveformCache::trim()
{
    // insert does not evict, so the list can exceed the capacity until this runs; entry pointers
    // handed out earlier may dangle afterwards.
    while (m_recency.size() > kCapacity)
        m_recency.pop_back();
}
