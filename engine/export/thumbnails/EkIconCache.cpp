/*
 * Keeps icons in one list ordered by use, and for each key a map from time to list position that
 * serves the search. Splicing moves an entry without invalidating its position, so a hit leaves
 * the maps alone, while adding and removing must change both containers. Inserting does not
 * enforce the capacity; the caller runs trim() afterwards.
 */
#include "engine/export/thumbnails/EkIconCache.h"

#include "engine/export/thumbnails/EkIconEngineRequest.h"

CEkString CEkIconCache::keyOf(const CEkString& path, uint32_t flags)
{
    CEkString key = path;
    if (flags & EkIconFlagKeyframe)
        key += CEkString("_keyframe");
    return key;
}

CEkIconCache::Recency::iterator CEkIconCache::find(const CEkString& key, int64_t time)
{
    const auto times = m_keys.find(key);
    if (times == m_keys.end())
        return m_recency.end();
    // The earliest match wins, not the nearest: with entries at 0 and 40000, asking for 30000
    // searches from -3333 and returns the one at 0.
    const auto first = times->second.lower_bound(time - kTimeTolerance);
    if (first == times->second.end() || first->first > time + kTimeTolerance)
        return m_recency.end();
    return first->second;
}

CEkIconImage* CEkIconCache::lookup(const CEkString& path, int64_t time, uint32_t flags)
{
    const auto entry = find(keyOf(path, flags), time);
    if (entry == m_recency.end())
        return nullptr;
    m_recency.splice(m_recency.begin(), m_recency, entry);
    return new CEkIconImage(*entry->icon, time);
}

void CEkIconCache::insert(const CEkString& path, int64_t time, uint32_t flags, CEkIconImage* icon)
{
    const CEkString key = keyOf(path, flags);
    auto entry = find(key, time);
    if (entry == m_recency.end()) {
        m_recency.push_front(Entry{key, time, nullptr});
        entry = m_recency.begin();
        m_keys[key].emplace(time, entry);
    }
    // A reused entry keeps its old time, which must stay equal to its key in the time map for
    // trim() to erase it.
    entry->icon = EkRetainCounted(icon);
    m_recency.splice(m_recency.begin(), m_recency, entry);
}

void CEkIconCache::trim()
{
    while (m_recency.size() > kCapacity) {
        Entry& oldest = m_recency.back();
        const auto times = m_keys.find(oldest.key);
        times->second.erase(oldest.time);
        if (times->second.empty())
            m_keys.erase(times);
        // Comes last, because oldest refers to this very list element.
        m_recency.pop_back();
    }
}

void CEkIconCache::clear()
{
    m_keys.clear();
    m_recency.clear();
}
