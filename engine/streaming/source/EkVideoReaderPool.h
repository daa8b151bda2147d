#pragma once

#include "engine/core/text/EkString.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>

// The largest number of readers a pool keeps, idle and in use together.
constexpr int32_t kEkMaxPooledVideoReaders = 128;
// The software pool's capacity: 128, lowered by EK_MAX_STREAMING_READER
// (values below 1 or not numbers are ignored).
int32_t EkSoftwareVideoReaderCapacity();

// One reader of a pool, idle or handed out.
struct SEkPooledVideoReader {
    CEkString path;
    bool inUse = false;
    CEkUnknownRef<IEkVideoFileReader> reader;
};

// Open video file readers kept per file path across clips, seeks and
// playbacks, evicted least recently used first. Source thread only; the
// preloader's readers come in through `addIdle` on that thread too.
class CEkVideoReaderPool {
public:
    // kind names the pool in messages ("software", "web").
    CEkVideoReaderPool(const char* kind, int32_t capacity);
    ~CEkVideoReaderPool();
    CEkVideoReaderPool(const CEkVideoReaderPool&) = delete;
    CEkVideoReaderPool& operator=(const CEkVideoReaderPool&) = delete;

    const char* kind() const { return m_kind; }
    int32_t capacity() const { return m_capacity; }
    int32_t idleCount() const { return int32_t(m_idle.size()); }
    int32_t inUseCount() const { return m_inUse; }
    // Null until made, or when making it failed.
    IEkVideoFileReaderFactory* factory() const { return m_factory.get(); }
    void setFactory(IEkVideoFileReaderFactory* factory);

    // An idle reader of the path, now in use, with a new reference; null
    // when none is idle.
    IEkVideoFileReader* takeIdle(const CEkString& path);
    // Room for one more reader: one idle reader goes when the pool is full
    // (another when 128 are idle); false when it is still full.
    bool makeRoom();
    // Records a reader made for the path as in use; takes a reference.
    void addInUse(const CEkString& path, IEkVideoFileReader* reader);
    // A reader opened ahead of time joins the idle readers, evicting one
    // idle reader when the pool is full; false (nothing taken) when it is
    // still full.
    bool addIdle(const CEkString& path, IEkVideoFileReader* reader);
    // A reader handed out by this pool becomes idle, still open; false when
    // the reader is not this pool's.
    bool release(IEkVideoFileReader* reader);
    // Closes the least recently used idle reader; false when none is idle.
    bool evictIdle();
    // Closes up to `count` idle readers, least recently used first.
    void evictIdle(int32_t count);
    void clearIdle();

private:
    using EntryList = std::list<SEkPooledVideoReader>;
    void insert(const CEkString& path, IEkVideoFileReader* reader, bool inUse);

    const char* const m_kind;
    const int32_t m_capacity;
    CEkUnknownRef<IEkVideoFileReaderFactory> m_factory;
    // Newest at the front.
    EntryList m_recency;
    std::multimap<CEkString, EntryList::iterator> m_idle;
    std::unordered_map<IEkVideoFileReader*, EntryList::iterator> m_byReader;
    int32_t m_inUse = 0;
};
