#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/media/readers/EkImageFileReader.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <cstdint>
#include <list>
#include <unordered_map>

// The image reader cache's size: EK_STREAMING_IMAGE_READER_COUNT, at least
// and by default 4.
int32_t EkStreamingImageReaderCount();

// One cached image reader and the number of clips using it.
struct SEkCachedImageReader {
    CEkString path;
    CEkUnknownRef<IEkImageFileReader> reader;
    int32_t usageCount = 0;
};

// Image readers kept per file path for all timelines, newest first. Entries
// stay when their clips end, so an image shown again is not decoded again;
// only readers no clip uses are evicted. Source thread only.
class CEkImageReaderCache {
public:
    explicit CEkImageReaderCache(int32_t limit) : m_limit(limit) {}

    int32_t limit() const { return m_limit; }
    int32_t size() const { return int32_t(m_entries.size()); }
    bool contains(const CEkString& path) const { return m_byPath.count(path) != 0; }

    // The cached reader of the path, now used once more and the newest, with
    // a new reference; null when the path is not cached.
    IEkImageFileReader* use(const CEkString& path);
    // Makes room for one entry under `limit` entries, evicting one unused
    // reader when needed; false when every entry is in use.
    bool makeRoom(int32_t limit);
    // A new newest entry (the path must not be cached); takes a reference.
    void insert(const CEkString& path, IEkImageFileReader* reader, int32_t usageCount);
    // One clip less uses the reader, which stays cached. Critical messages
    // for a reader released more often than used and for one not cached.
    void release(IEkImageFileReader* reader);
    // Destroys up to `count` readers no clip uses, least recently used
    // first; all of them when count is negative.
    void evict(int32_t count);

private:
    struct PathHash {
        size_t operator()(const CEkString& path) const { return EkHashString(path); }
    };
    using EntryList = std::list<SEkCachedImageReader>;

    const int32_t m_limit;
    EntryList m_entries;
    std::unordered_map<CEkString, EntryList::iterator, PathHash> m_byPath;
};
