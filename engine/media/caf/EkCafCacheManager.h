#pragma once

#include "engine/media/caf/EkCafFrameStore.h"
#include "engine/media/caf/EkCafReader.h"

#include <cstdint>
#include <map>
#include <memory>

// Decoded frames of CAF sequences by path, at most `capacity` entries kept
// after a trim, least recently used evicted first.
class CEkCafCacheManagerBase {
public:
    explicit CEkCafCacheManagerBase(int32_t capacity) : m_capacity(capacity) {}
    virtual ~CEkCafCacheManagerBase() = default;
    CEkCafCacheManagerBase(const CEkCafCacheManagerBase&) = delete;
    CEkCafCacheManagerBase& operator=(const CEkCafCacheManagerBase&) = delete;

    // The frame at timeUs; a negative loop mode means the sequence's own.
    // Decodes on a miss where the cache does so.
    virtual void frameAtTime(const CEkString& path, int64_t timeUs, int32_t loopMode,
                             SEkCafFrameResult* result) = 0;
    // A cached frame only.
    virtual void frameAtIndex(const CEkString& path, uint32_t index, SEkCafFrameResult* result) = 0;
    // The cached frame at timeUs by exactly this loop mode.
    virtual void frameAtTimeCached(const CEkString& path, int64_t timeUs, int32_t loopMode,
                                   SEkCafFrameResult* result) = 0;
    virtual void clear() = 0;

    int32_t capacity() const { return m_capacity; }

protected:
    int32_t m_capacity;
};

// Logs that no reader of path could be had.
void EkLogCafReaderFailure(const CEkString& path);

// Decodes on the calling thread; one thread uses it.
class CEkCafCacheManager : public CEkCafCacheManagerBase {
public:
    explicit CEkCafCacheManager(int32_t capacity) : CEkCafCacheManagerBase(capacity) {}
    ~CEkCafCacheManager() override;

    // A miss reads the frame image (never an alpha frame).
    void frameAtTime(const CEkString& path, int64_t timeUs, int32_t loopMode,
                     SEkCafFrameResult* result) override;
    void frameAtIndex(const CEkString& path, uint32_t index, SEkCafFrameResult* result) override;
    void frameAtTimeCached(const CEkString& path, int64_t timeUs, int32_t loopMode,
                           SEkCafFrameResult* result) override;
    void clear() override;

    // Decodes the first frames (all for a negative limit) with their alpha
    // frames; false when the sequence cannot be read or a frame is missing.
    bool preload(const CEkString& path, int32_t frameLimit);

    const CEkCafFrameStore& store() const { return m_store; }

private:
    CEkCafReader* readerOf(const CEkString& path);
    SEkCafSequence* sequenceOf(const CEkString& path);

    std::map<CEkString, std::unique_ptr<CEkCafReader>> m_readers;
    CEkCafFrameStore m_store;
};
