#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/thread/EkRunnable.h"
#include "engine/core/text/EkString.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraRef.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

class CEkCafReader;

// One cached frame of a sequence.
struct SEkCafCacheEntry {
    CEkString path;
    uint32_t index = 0;
    CEkVideoFrameRef frame;
    CEkVideoFrameRef alpha;
    std::list<SEkCafCacheEntry*>::iterator recency;
    // Asynchronous caches only: the decode that fills the entry while it is
    // pending, and the cache it reports to.
    CXraRef<CEkSimpleRunnable> decodeTask;
    void* owner = nullptr;
};

// What a cache knows of a sequence, taken from its reader, and the frames it
// holds of it.
struct SEkCafSequence {
    CEkString path;
    int32_t loopMode = -1;
    bool hasRepeatPattern = false;
    SEkCafRepeatPattern repeatPattern;
    int32_t width = 0;
    int32_t height = 0;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational frameRate{25, 1};
    uint32_t frameCount = 0;
    std::map<uint32_t, std::unique_ptr<SEkCafCacheEntry>> frames;

    const SEkCafRepeatPattern* pattern() const
    {
        return hasRepeatPattern ? &repeatPattern : nullptr;
    }
    // The frame shown at timeUs by loopMode, or EkCafNoFrame.
    uint32_t frameIndexAt(int64_t timeUs, int32_t loopMode) const;
};

// A lookup's answer.
struct SEkCafFrameResult {
    CEkVideoFrameRef frame;
    CEkVideoFrameRef alpha;
    SEkRational pixelAspectRatio{1, 1};
};

// The sequences and frames of one cache with their recency order, most
// recently used first. It has no lock: its cache guards it.
class CEkCafFrameStore {
public:
    // Frees every entry; a pending decode must have finished.
    ~CEkCafFrameStore() { clear(); }

    SEkCafSequence* find(const CEkString& path) const;
    // The record of the reader's sequence.
    SEkCafSequence* add(CEkCafReader& reader);
    // The path's record, made from readerOf(path) (a reader that is open, or
    // null) when there is none; null for an empty path.
    template <typename ReaderOf>
    SEkCafSequence* findOrAdd(const CEkString& path, ReaderOf readerOf)
    {
        if (path.isEmpty())
            return nullptr;
        if (SEkCafSequence* sequence = find(path))
            return sequence;
        CEkCafReader* reader = readerOf(path);
        return reader ? add(*reader) : nullptr;
    }

    SEkCafCacheEntry* entry(SEkCafSequence* sequence, uint32_t index) const;
    // A new entry at the front, counted.
    SEkCafCacheEntry* insert(SEkCafSequence* sequence, uint32_t index);
    void touch(SEkCafCacheEntry* entry);

    // Removes least recently used entries until at most capacity are left,
    // skipping entries whose decode is pending, and drops sequences left
    // without frames.
    void trim(int32_t capacity);
    void clear();

    uint32_t entryCount() const { return m_entryCount; }
    const std::list<SEkCafCacheEntry*>& recency() const { return m_recency; }

private:
    std::map<CEkString, std::unique_ptr<SEkCafSequence>> m_sequences;
    std::list<SEkCafCacheEntry*> m_recency;
    uint32_t m_entryCount = 0;
};

// Copies the entry's frame, its alpha frame when withAlpha, and the
// sequence's pixel aspect ratio into the result.
void EkFillCafFrameResult(const SEkCafSequence& sequence, const SEkCafCacheEntry& entry,
                          bool withAlpha, SEkCafFrameResult* result);
