#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CEkWebAVFileInfo;
class CEkWebReaderManager;

// A source of web bytes that engine threads read while the web reader
// manager fetches on the GUI thread. Requests are posted to the manager;
// the caller then waits on the manager's completion counter.
class CEkBaseWebReader : public CEkRefCountedObjBase {
public:
    enum Type { SliceFiles = 0, Region = 1 };
    virtual int32_t type() const = 0;
    CEkWebReaderManager* manager() const { return m_manager; }

protected:
    explicit CEkBaseWebReader(CEkWebReaderManager* manager) : m_manager(manager) {}
    ~CEkBaseWebReader() override = default;
    // Stores the completion counter into counterOut (when given) and posts
    // the request; a demand has priority 0, a prefetch priority 1.
    void postRequest(int32_t index, bool prefetch, int32_t* counterOut);
    void postCancel(int32_t index);

private:
    CEkWebReaderManager* m_manager;
};

// The slices of one playlist, each downloaded whole into the footage cache.
class CEkSliceFilesWebReader : public CEkBaseWebReader {
public:
    struct Slice {
        int64_t start = 0;
        int64_t duration = 0;
        CEkString localPath; // empty until downloaded
        std::atomic<int32_t> usageCount{0};
        std::atomic<int64_t> useStamp{-1};
    };

    // Takes the playlist, which must list at least one segment.
    CEkSliceFilesWebReader(CEkWebReaderManager* manager,
                           std::unique_ptr<CEkWebAVFileInfo> playlist);

    int32_t type() const override { return SliceFiles; }
    const CEkWebAVFileInfo& playlist() const { return *m_playlist; }
    int32_t sliceCount() const;
    // For a downloaded slice: stamps its use, counts one more user and gives
    // its place and file. False for an index outside the table or a slice
    // not downloaded (its use is stamped all the same).
    bool acquireSlice(int32_t index, int64_t* start, int64_t* duration, CEkString* localPath);
    bool isSliceReady(int32_t index) const;
    // False for an index outside the table or a segment address that is not
    // http or https.
    bool requestSlice(int32_t index, bool prefetch, int32_t* counterOut = nullptr);
    void cancelSliceRequest(int32_t index);
    void releaseSlice(int32_t index);
    int32_t sliceIndexAt(int64_t time) const;

private:
    friend class CEkWebReaderManager;
    ~CEkSliceFilesWebReader() override;
    bool validIndex(int32_t index) const { return index >= 0 && index < int32_t(m_slices.size()); }

    mutable std::shared_mutex m_lock;
    std::vector<Slice> m_slices;
    std::unique_ptr<CEkWebAVFileInfo> m_playlist;
};

// One web resource held as blocks of 1 MiB fetched with ranged requests;
// at most 32 blocks are kept, the least recently used dropped first.
class CEkRegionWebReader : public CEkBaseWebReader {
public:
    static constexpr int64_t kBlockSize = 0x100000;
    static constexpr int32_t kBlockLimit = 32;

    CEkRegionWebReader(CEkWebReaderManager* manager, const CEkString& url, int64_t totalSize);

    int32_t type() const override { return Region; }
    const CEkString& url() const { return m_url; }
    int64_t totalSize() const { return m_totalSize; }
    int64_t blockSize() const { return kBlockSize; }
    int32_t blockCount() const { return m_blockCount; }
    // The bytes a block holds when whole: a block size, less for the last.
    int64_t blockLength(int32_t index) const;
    // The held block's bytes (now the most recently used), else empty.
    CEkByteArray block(int32_t index);
    bool hasBlock(int32_t index) const;
    int32_t heldBlockCount() const;
    bool requestBlock(int32_t index, bool prefetch, int32_t* counterOut = nullptr);
    // Two answers without error have left the block missing since it was
    // last stored: the server does not give it, and nobody asks again.
    bool blockRefused(int32_t index) const;

private:
    friend class CEkWebReaderManager;
    struct Block {
        int32_t index;
        CEkByteArray data;
    };
    ~CEkRegionWebReader() override = default;
    bool validIndex(int32_t index) const { return index >= 0 && index < m_blockCount; }
    // Places an answer that starts at byte `start` of the resource: only
    // whole blocks inside [firstByte, endByte) are kept. Then trims.
    void storeAnswer(int64_t start, const CEkByteArray& body, int64_t firstByte, int64_t endByte);
    void noteBadAnswer(int32_t index);
    void trimBlocks();

    const CEkString m_url;
    const int64_t m_totalSize;
    const int32_t m_blockCount;
    mutable std::mutex m_mutex;
    std::list<Block> m_recency; // least recently used first
    std::map<int32_t, std::list<Block>::iterator> m_blocks;
    std::map<int32_t, int32_t> m_badAnswers;
};
