/*
 * Collects writes to buffers in staging memory until they are committed, then reuses that memory.
 * An upload goes straight to the pending list, while a mapping waits in a list of its own and
 * becomes pending when it is unmapped. Both draw blocks from a pool sorted by capacity and keep
 * their target buffer referenced. RecycleCommittedBlocks belongs after the pending data was
 * consumed, since it empties that list and pools its blocks.
 */
#include "engine/render/api/XraUploadQueue.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kStagingGranularity = 128;

} // namespace

SXraStagingBlock CXraUploadQueue::SBucket::take()
{
    SXraStagingBlock block = std::move(blocks[head++]);
    // Taken blocks leave hollow entries before head, and the vector is reset only when the last
    // one goes.
    if (empty()) {
        blocks.clear();
        head = 0;
    }
    return block;
}

CXraUploadQueue::CXraUploadQueue() = default;

CXraUploadQueue::~CXraUploadQueue()
{
    if (!m_mappings.empty())
        ekWarning("Some buffer is still mapped!");
    if (!m_pending.empty())
        ekWarning("%d Buffer upload operations are still pending!", int(m_pending.size()));
}

void* CXraUploadQueue::MapBuffer(CXraBuffer* buffer, int32_t offset, int32_t length)
{
    if (!queue(m_mappings, buffer, offset, length, "Mapping buffer data out of range!"))
        return nullptr;
    return m_mappings.back().block.GetData();
}

void CXraUploadQueue::UnmapBuffer(void* data)
{
    if (!data)
        return;
    // Matches the start address only; a pointer into the middle of a mapping is not found.
    const auto mapping =
        std::find_if(m_mappings.begin(), m_mappings.end(),
                     [data](const SXraPendingUpload& m) { return m.block.GetData() == data; });
    if (mapping == m_mappings.end()) {
        ekWarning("Unmap buffer failed cause mappedBufferDataPtr can't be found.");
        return;
    }
    // Pending order is therefore the order of unmapping, not of mapping.
    m_pending.push_back(std::move(*mapping));
    m_mappings.erase(mapping);
}

bool CXraUploadQueue::UploadData(CXraBuffer* buffer, int32_t offset, const void* data,
                                 int32_t length)
{
    if (!data || !queue(m_pending, buffer, offset, length, "Upload buffer data out of range!"))
        return false;
    std::memcpy(m_pending.back().block.GetData(), data, size_t(length));
    return true;
}

bool CXraUploadQueue::queue(std::vector<SXraPendingUpload>& list, CXraBuffer* buffer,
                            int32_t offset, int32_t length, const char* outOfRangeMessage)
{
    if (!buffer || length <= 0)
        return false;
    // In 64 bits: offset and length near the 32-bit limit must not wrap into range.
    if (offset < 0 || int64_t(offset) + length > buffer->GetSize()) {
        ekCritical("%s", outOfRangeMessage);
        return false;
    }
    SXraStagingBlock block = AcquireStagingBlock(length);
    if (!block)
        return false;
    // Comes after the block was obtained, so a failed request leaves no reference behind.
    retain(buffer);
    list.push_back({buffer, offset, std::move(block), length});
    return true;
}

void CXraUploadQueue::retain(CXraBuffer* buffer)
{
    // Skips only consecutive repeats: buffers A, A, B, A give three entries. The extra reference
    // does no more than the first.
    if (buffer == m_lastRetained)
        return;
    m_lastRetained = buffer;
    m_retained.emplace_back(buffer);
}

SXraStagingBlock CXraUploadQueue::AcquireStagingBlock(int32_t size)
{
    if (size <= 0)
        return {};
    if (m_pooledCount) {
        const auto bySize = [](const SBucket& b, int32_t n) { return b.capacity < n; };
        // Finds the smallest capacity that fits: with buckets of 128, 256 and 512, a request for
        // 200 starts at 256 and moves on to 512 if that one is empty.
        auto bucket = std::lower_bound(m_buckets.begin(), m_buckets.end(), size, bySize);
        while (bucket != m_buckets.end() && bucket->empty())
            ++bucket;
        if (bucket != m_buckets.end()) {
            --m_pooledCount;
            return bucket->take();
        }
        // Nothing fits: the largest block gives its memory back before a
        // larger one is made, so the pool does not keep growing.
        auto largest = std::find_if(m_buckets.rbegin(), m_buckets.rend(),
                                    [](const SBucket& b) { return !b.empty(); });
        // A non-zero m_pooledCount means some bucket holds a block, so the search above cannot
        // come up empty.
        largest->take();
        --m_pooledCount;
    }
    // Rounds up to a multiple of 128: 1 gives 128 and 129 gives 256. The sum is done in 64 bits
    // because a size near the 32-bit limit would overflow.
    const int64_t capacity =
        (int64_t(size) + kStagingGranularity - 1) / kStagingGranularity * kStagingGranularity;
    if (capacity > std::numeric_limits<int32_t>::max())
        return {};
    void* data = std::malloc(size_t(capacity));
    return data ? SXraStagingBlock(data, int32_t(capacity)) : SXraStagingBlock();
}

void CXraUploadQueue::pool(SXraStagingBlock block)
{
    const int32_t capacity = block.GetCapacity();
    // The remembered index can be stale after FreePooledBlocks, so its bound and capacity are both
    // checked before use.
    if (m_lastBucket >= m_buckets.size() || m_buckets[m_lastBucket].capacity != capacity) {
        const auto bySize = [](const SBucket& b, int32_t n) { return b.capacity < n; };
        auto bucket = std::lower_bound(m_buckets.begin(), m_buckets.end(), capacity, bySize);
        // Inserting at the lower bound keeps the buckets sorted, which the binary searches need.
        if (bucket == m_buckets.end() || bucket->capacity != capacity)
            bucket = m_buckets.insert(bucket, SBucket{capacity, {}, 0});
        m_lastBucket = size_t(bucket - m_buckets.begin());
    }
    m_buckets[m_lastBucket].blocks.push_back(std::move(block));
    ++m_pooledCount;
}

void CXraUploadQueue::RecycleCommittedBlocks()
{
    for (SXraPendingUpload& upload : m_pending)
        pool(std::move(upload.block));
    m_pending.clear();
    // Buffers still mapped stay held.
    m_releasing.swap(m_retained);
    // Without this reset, retain would skip a mapped buffer that was also the last one retained.
    m_lastRetained = nullptr;
    for (const SXraPendingUpload& mapping : m_mappings)
        retain(mapping.buffer);
    // Done last, so a mapped buffer has its new reference before the old one is dropped.
    m_releasing.clear();
}

void CXraUploadQueue::FreePooledBlocks()
{
    m_buckets.clear();
    m_pooledCount = 0;
}

std::vector<int32_t> CXraUploadQueue::GetPooledCapacities() const
{
    std::vector<int32_t> capacities;
    for (const SBucket& bucket : m_buckets)
        capacities.insert(capacities.end(), bucket.blocks.size() - bucket.head, bucket.capacity);
    return capacities;
}
