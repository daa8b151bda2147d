#pragma once

#include "engine/storyboard/EkCountedRef.h"
#include "engine/storyboard/effects/text/EkTextLayoutKey.h"
#include "engine/text/EkPlatformTextLayout.h"

#include <list>
#include <map>

// The storyboard's laid-out texts by layout key, the most recently used
// first; the ninth distinct layout evicts the least recently used one.
// Render thread only.
class CEkTextLayoutCache {
public:
    static constexpr size_t kCapacity = 8;

    struct Entry {
        SEkTextLayoutKey key;
        CEkCountedRef<CEkPlatformTextLayout> layout;
    };

    // The entry of the key, now the most recent, or null.
    Entry* find(const SEkTextLayoutKey& key);
    // Adds the layout (one reference taken) after a missed find.
    Entry* insert(const SEkTextLayoutKey& key, CEkPlatformTextLayout* layout);
    void clear();
    size_t size() const { return m_entries.size(); }
    // Laid-out texts made since construction.
    int32_t layoutsBuilt() const { return m_layoutsBuilt; }
    // The entry of the key, laid out now on a miss; null when the text
    // cannot be laid out.
    Entry* findOrLayOut(const SEkTextLayoutKey& key);

private:
    using List = std::list<Entry>;
    List m_entries;
    std::map<SEkTextLayoutKey, List::iterator> m_index;
    int32_t m_layoutsBuilt = 0;
};
