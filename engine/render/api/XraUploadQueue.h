#pragma once

#include "engine/render/api/XraRef.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

class CXraBuffer;

// Host memory from the C allocator; its capacity is a multiple of 128 bytes.
class SXraStagingBlock {
public:
    SXraStagingBlock() = default;
    SXraStagingBlock(void* data, int32_t capacity) : m_data(data), m_capacity(capacity) {}
    SXraStagingBlock(SXraStagingBlock&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    SXraStagingBlock& operator=(SXraStagingBlock&& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~SXraStagingBlock()
    {
        if (m_data)
            std::free(m_data);
    }

    void* GetData() const { return m_data; }
    int32_t GetCapacity() const { return m_capacity; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void* m_data = nullptr;
    int32_t m_capacity = 0;
};

// A write waiting for the next commit: `length` bytes of the block go to
// [offset, offset + length) of the buffer, which the queue keeps alive until
// then.
struct SXraPendingUpload {
    CXraBuffer* buffer = nullptr;
    int32_t offset = 0;
    SXraStagingBlock block;
    int32_t length = 0;
};

// Buffer writes of one context, staged in pooled host blocks until the back
// end commits them in one batch. After a commit the blocks go back to the
// pool, so that a steady stream of writes allocates nothing.
class CXraUploadQueue {
public:
    CXraUploadQueue();
    CXraUploadQueue(const CXraUploadQueue&) = delete;
    CXraUploadQueue& operator=(const CXraUploadQueue&) = delete;
    // Reports and frees mappings and uploads still outstanding.
    ~CXraUploadQueue();

    // Host memory for [offset, offset + length) of the buffer, written to it
    // at the commit after UnmapBuffer; null when refused.
    void* MapBuffer(CXraBuffer* buffer, int32_t offset, int32_t length);
    void UnmapBuffer(void* data);
    // Stages a copy of `length` bytes of `data`.
    bool UploadData(CXraBuffer* buffer, int32_t offset, const void* data, int32_t length);

    // In the order they were queued.
    const std::vector<SXraPendingUpload>& GetPendingUploads() const { return m_pending; }
    // Returns the blocks of every pending upload to the pool and forgets them
    // and the buffers they held.
    void RecycleCommittedBlocks();
    void FreePooledBlocks();

    // The pooled block with the smallest capacity of at least `size` bytes,
    // or a new one; an empty block when `size` is not positive or cannot be
    // allocated.
    SXraStagingBlock AcquireStagingBlock(int32_t size);

    // Capacities of the pooled blocks, smallest first.
    std::vector<int32_t> GetPooledCapacities() const;

private:
    // Free blocks of one capacity, taken oldest first from `head` on.
    // Buckets stay when they run empty, so that a steady stream of writes
    // does not allocate for the pool itself, and reuses its blocks in the
    // order it made them.
    struct SBucket {
        int32_t capacity;
        std::vector<SXraStagingBlock> blocks;
        size_t head = 0;

        bool empty() const { return head == blocks.size(); }
        SXraStagingBlock take();
    };

    bool queue(std::vector<SXraPendingUpload>& list, CXraBuffer* buffer, int32_t offset,
               int32_t length, const char* outOfRangeMessage);
    void pool(SXraStagingBlock block);
    void retain(CXraBuffer* buffer);

    // Sorted by capacity.
    std::vector<SBucket> m_buckets;
    size_t m_pooledCount = 0;
    // Where the last block went back: commits return runs of one capacity.
    size_t m_lastBucket = 0;
    std::vector<SXraPendingUpload> m_pending;
    std::vector<SXraPendingUpload> m_mappings;
    // One reference per run of writes to a buffer with a pending upload or a
    // live mapping, not one per write: writes come in runs to the same
    // buffer, and counting each would cost two atomic operations apiece. A
    // buffer may be held more than once; scanning for it instead would cost
    // time in the number of buffers at every write. Vectors keep
    // their capacity, so that a steady stream of writes allocates nothing for
    // them; a commit lets its references go from the second one, as a
    // buffer's last release may reach back into the queue.
    std::vector<CXraRef<CXraBuffer>> m_retained;
    std::vector<CXraRef<CXraBuffer>> m_releasing;
    CXraBuffer* m_lastRetained = nullptr;
};
