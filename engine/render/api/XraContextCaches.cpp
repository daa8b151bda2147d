// The context's host-side caches: samplers, staged buffer writes and the
// scratch buffer of texture transfers.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraContext.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kScratchGranularity = 4096;
// The granularity is a multiple of this alignment, as std::aligned_alloc wants of the size it is
// given.
constexpr size_t kScratchAlignment = 64;

} // namespace

CXraSampler* CXraContext::cacheSampler(uint32_t slot, const SXraSamplerDesc& desc)
{
    if (slot >= kXraSamplerSlotCount) {
        ekCritical("Sampler slot index out of range!");
        slot = 0;
    }
    CXraSamplerCache& cache = m_samplerCaches[slot];
    CXraSampler* sampler = nullptr;
    // The lookup is repeated because an out-of-range slot was turned into slot 0, which GetSampler
    // has not searched. The result carries no reference for the caller; GetSampler adds it.
    if (!cache.Find(desc, &sampler)) {
        sampler = CreateSampler(desc);
        cache.Insert(desc, sampler);
    }
    return sampler;
}

void CXraContext::ClearSamplerCaches()
{
    for (CXraSamplerCache& cache : m_samplerCaches)
        cache.Clear();
}

void* CXraContext::MapBuffer(CXraBuffer* buffer, int32_t offset, int32_t length)
{
    return m_uploadQueue->MapBuffer(buffer, offset, length);
}

void CXraContext::UnmapBuffer(void* data)
{
    m_uploadQueue->UnmapBuffer(data);
}

void CXraContext::CommitBufferUploads()
{
    if (isIdle("You can't commit buffer upload operations while command buffer is not idle!"))
        CommitBufferUploadsImpl();
}

void CXraContext::ReleaseCachedResources()
{
    if (!isIdle("It not permitted to releasing cached resources while command buffer is not "
                "idle!"))
        return;
    ClearSamplerCaches();
    m_uploadQueue->FreePooledBlocks();
    std::free(m_scratch);
    m_scratch = nullptr;
    // A size of 0 makes the next EnsureScratchBuffer call with a positive size allocate anew.
    m_scratchSize = 0;
    ReleaseCachedResourcesImpl();
}

bool CXraContext::EnsureScratchBuffer(int32_t size)
{
    if (m_scratchSize >= size)
        return true;
    // Growing discards the old contents and makes earlier GetScratchBuffer pointers invalid.
    // Pointer and size are reset first, so a failure below leaves a consistent empty buffer.
    std::free(m_scratch);
    m_scratch = nullptr;
    m_scratchSize = 0;
    // Rounds up to whole 4096-byte steps: 5000 gives 8192. The 64-bit sum can't overflow for sizes
    // near the 32-bit limit, and the check below refuses results beyond it.
    const int64_t rounded =
        (int64_t(size) + kScratchGranularity - 1) / kScratchGranularity * kScratchGranularity;
    if (rounded > std::numeric_limits<int32_t>::max())
        return false;
    m_scratch = std::aligned_alloc(kScratchAlignment, size_t(rounded));
    if (!m_scratch)
        return false;
    m_scratchSize = int32_t(rounded);
    return true;
}
