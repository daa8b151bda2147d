#pragma once

#include "engine/media/caf/EkCafCacheManager.h"

#include <map>
#include <memory>
#include <mutex>

class CEkThreadPool;

// The pool the asynchronous cache decodes on: "CafDecodePool", one thread
// per logical processor, at most two.
std::unique_ptr<CEkThreadPool> EkCreateCafDecodePool();

// Decodes on a thread pool. One thread owns the cache and calls preload,
// lookups and clear; pool threads only fill their own entry and, under the
// cache's lock, finish it and hand their reader back.
class CEkCafAsyncCacheManager : public CEkCafCacheManagerBase {
public:
    // The pool is not owned and must outlive the cache.
    CEkCafAsyncCacheManager(int32_t capacity, CEkThreadPool* pool);
    // Waits for every pending decode.
    ~CEkCafAsyncCacheManager() override;

    // Does nothing: frames come from preload.
    void frameAtTime(const CEkString&, int64_t, int32_t, SEkCafFrameResult*) override {}
    // A pending frame is waited for. Trims the cache.
    void frameAtIndex(const CEkString& path, uint32_t index, SEkCafFrameResult* result) override;
    void frameAtTimeCached(const CEkString& path, int64_t timeUs, int32_t loopMode,
                           SEkCafFrameResult* result) override;
    void clear() override;

    // Schedules the decoding of every frame of the sequence not yet cached.
    void preload(const CEkString& path);

    // The number of entries, pending ones included.
    uint32_t entryCount();

private:
    static int32_t decodeEntry(void* user);
    // Both under the lock.
    CEkCafReader* idleReaderOf(const CEkString& path);
    SEkCafSequence* sequenceOf(const CEkString& path);
    void schedule(SEkCafSequence* sequence, uint32_t index);
    // Takes a reader out of the idle ones, or opens one; null when it does
    // not open.
    std::unique_ptr<CEkCafReader> takeReader(const CEkString& path);
    // Waits, with the lock released, until the entry's decode has run.
    void waitForDecode(SEkCafCacheEntry* entry, std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    CEkThreadPool* m_pool;
    CEkCafFrameStore m_store;
    std::multimap<CEkString, std::unique_ptr<CEkCafReader>> m_idleReaders;
};
