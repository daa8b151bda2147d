/*
 * Keeps recently used text layouts in a list ordered by use, with a map from key to list node for
 * lookup. findOrLayOut() tries find(), lays the text out on a miss and hands it to insert(), which
 * evicts from the back.
 */
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"

CEkTextLayoutCache::Entry* CEkTextLayoutCache::find(const SEkTextLayoutKey& key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // splice relinks the node without invalidating iterators, so the index needs no update.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return &*found->second;
}

CEkTextLayoutCache::Entry* CEkTextLayoutCache::insert(const SEkTextLayoutKey& key,
                                                      CEkPlatformTextLayout* layout)
{
    // Taken before the old layout is dropped below, since both may be the same object.
    if (layout)
        layout->addRef();
    // A key inserted twice keeps one entry, so that nothing outlives eviction.
    if (const auto found = m_index.find(key); found != m_index.end()) {
        found->second->layout = CEkCountedRef<CEkPlatformTextLayout>(layout);
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &m_entries.front();
    }
    m_entries.push_front(Entry{key, CEkCountedRef<CEkPlatformTextLayout>(layout)});
    m_index.emplace(key, m_entries.begin());
    while (m_index.size() > kCapacity) {
        const auto last = std::prev(m_entries.end());
        // The index entry goes first, because its key is read from the list node.
        m_index.erase(last->key);
        m_entries.erase(last);
    }
    return &m_entries.front();
}

void CEkTextLayoutCache::clear()
{
    m_index.clear();
    m_entries.clear();
}

CEkTextLayoutCache::Entry* CEkTextLayoutCache::findOrLayOut(const SEkTextLayoutKey& key)
{
    if (Entry* entry = find(key))
        return entry;
    const CEkCountedRef<CEkPlatformTextLayout> layout(EkLayOutTextForKey(key));
    // A failed layout is not stored, so the next call tries again.
    if (!layout)
        return nullptr;
    ++m_layoutsBuilt;
    return insert(key, layout.get());
}
