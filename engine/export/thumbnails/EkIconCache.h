#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkIconImage.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

// Delivered icons by file, keyframe flag and time, most recently used first.
// A lookup matches an entry within 33333 microseconds either side of the
// time (the earliest of several). Used on the GUI thread only.
class CEkIconCache {
public:
    static constexpr int64_t kTimeTolerance = 33333;
    static constexpr size_t kCapacity = 128;

    // A new icon sharing the cached picture, stamped with the asked time, and
    // the entry made the most recently used; null on a miss.
    CEkIconImage* lookup(const CEkString& path, int64_t time, uint32_t flags);
    // Stores the icon (taking a reference) in the entry that matches the
    // time, or in a new one, and makes it the most recently used.
    void insert(const CEkString& path, int64_t time, uint32_t flags, CEkIconImage* icon);
    // Drops the least recently used entries beyond the capacity.
    void trim();
    void clear();
    size_t size() const { return m_recency.size(); }

private:
    struct Entry {
        CEkString key;
        int64_t time;
        EkCountedPtr<CEkIconImage> icon;
    };
    using Recency = std::list<Entry>;
    using TimeMap = std::map<int64_t, Recency::iterator>;
    struct KeyHash {
        size_t operator()(const CEkString& key) const { return EkHashString(key); }
    };

    static CEkString keyOf(const CEkString& path, uint32_t flags);
    // The entry of the key's time map within the tolerance of the time.
    Recency::iterator find(const CEkString& key, int64_t time);

    Recency m_recency;
    std::unordered_map<CEkString, TimeMap, KeyHash> m_keys;
};
