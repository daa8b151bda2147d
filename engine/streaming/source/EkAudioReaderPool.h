#pragma once

#include "engine/core/text/EkString.h"
#include "engine/media/readers/EkAudioFileReader.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>

// The pool's capacity: 64, raised (never lowered) by
// EK_MAX_STREAMING_AUDIO_READER.
int32_t EkStreamingAudioReaderCapacity();

// Open audio file readers kept per (path, audio stream) across clips and
// playbacks; the least recently used idle reader makes room for a new one.
// Audio source thread only.
class CEkAudioReaderPool {
public:
    explicit CEkAudioReaderPool(int32_t capacity);
    ~CEkAudioReaderPool();
    CEkAudioReaderPool(const CEkAudioReaderPool&) = delete;
    CEkAudioReaderPool& operator=(const CEkAudioReaderPool&) = delete;

    int32_t capacity() const { return m_capacity; }
    int32_t inUseCount() const { return m_inUse; }
    int32_t idleCount() const { return int32_t(m_idle.size()); }
    // The factories new readers come from, the web one for playlists; made
    // by the source at first use.
    IEkAudioFileReaderFactory* factory() const { return m_factory.get(); }
    void setFactory(IEkAudioFileReaderFactory* factory);
    IEkAudioFileReaderFactory* webFactory() const { return m_webFactory.get(); }
    void setWebFactory(IEkAudioFileReaderFactory* factory);

    // A reader of the path and stream, now in use, with a new reference; an
    // idle one when there is one, else a new one with tag -1. Null when every
    // entry is in use (silently) or the factory fails (logged, except for
    // playlists, and told through `unopenable` when given).
    IEkAudioFileReader* acquire(const CEkString& path, int32_t streamIndex,
                                const SEkAVFileInfo* info, bool* unopenable = nullptr);
    // A reader handed out by acquire becomes idle, still open; the caller
    // then drops its own reference.
    void giveBack(IEkAudioFileReader* reader);
    // Closes every idle reader; readers in use stay.
    void releaseIdle();

private:
    using Key = std::pair<CEkString, int32_t>;
    struct SEntry {
        Key key;
        bool inUse = true;
        CEkUnknownRef<IEkAudioFileReader> reader;
    };
    using EntryList = std::list<SEntry>;

    void dropOldestIdle();
    void eraseIdleIndex(EntryList::iterator entry);

    const int32_t m_capacity;
    CEkUnknownRef<IEkAudioFileReaderFactory> m_factory;
    CEkUnknownRef<IEkAudioFileReaderFactory> m_webFactory;
    // Oldest first.
    EntryList m_recency;
    std::multimap<Key, EntryList::iterator> m_idle;
    std::unordered_map<IEkAudioFileReader*, EntryList::iterator> m_byReader;
    int32_t m_inUse = 0;
};
