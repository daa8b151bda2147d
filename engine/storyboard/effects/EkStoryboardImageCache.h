#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <list>
#include <unordered_map>

struct IEkVideoFrame;

// Decoded still images as host video frames by path, the least recently used
// evicted beyond the capacity. Holds one reference to each frame; users keep
// their own, so a frame outlives its eviction. Not locked: it belongs to the
// render thread of its owner.
class CEkStoryboardImageCache {
public:
    explicit CEkStoryboardImageCache(int32_t capacity);
    ~CEkStoryboardImageCache();
    CEkStoryboardImageCache(const CEkStoryboardImageCache&) = delete;
    CEkStoryboardImageCache& operator=(const CEkStoryboardImageCache&) = delete;

    // A cached frame only, never loaded: a hit becomes the most recently
    // used and is handed out with a reference added; a miss leaves
    // *outFrame null.
    bool find(const CEkString& path, IEkVideoFrame** outFrame);
    // Takes the caller's reference to the frame as the most recently used
    // entry, then evicts.
    void insert(const CEkString& path, IEkVideoFrame* frame);
    // Drops the least recently used entries beyond the capacity.
    void evict();
    // Releases every frame; with releaseStorage the table's storage too.
    void clear(bool releaseStorage = false);

    int32_t capacity() const { return m_capacity; }
    int32_t count() const { return m_count; }

private:
    struct SEntry {
        CEkString path;
        IEkVideoFrame* frame;
    };
    using Recency = std::list<SEntry>;

    int32_t m_capacity;
    std::unordered_map<CEkString, Recency::iterator, SEkStoryboardNameHash> m_entries;
    int32_t m_count = 0;
    // Most recently used first.
    Recency m_recency;
};

// The image at path as a host frame, from the cache or loaded into it: at
// its own size when width or height is below 1, else scaled to cover width x
// height. *outFrame (may be null) receives it with a reference for the
// caller. False for an empty path and for an image that does not load
// (logged); the cache is then unchanged.
bool EkLoadStoryboardImageFile(CEkStoryboardImageCache* cache, const CEkString& path, int32_t width,
                               int32_t height, IEkVideoFrame** outFrame);
