#include "engine/media/caf/EkCafAsyncCacheManager.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThreadPool.h"
#include "engine/media/caf/EkCafReader.h"

#include <algorithm>

namespace {

constexpr int kMaxCafDecodeThreads = 2;

} // namespace

std::unique_ptr<CEkThreadPool> EkCreateCafDecodePool()
{
    return std::make_unique<CEkThreadPool>(std::min(EkGetIdealThreadCount(), kMaxCafDecodeThreads),
                                           "CafDecodePool");
}

CEkCafAsyncCacheManager::CEkCafAsyncCacheManager(int32_t capacity, CEkThreadPool* pool)
    : CEkCafCacheManagerBase(capacity), m_pool(pool)
{
}

CEkCafAsyncCacheManager::~CEkCafAsyncCacheManager()
{
    clear();
}

CEkCafReader* CEkCafAsyncCacheManager::idleReaderOf(const CEkString& path)
{
    const auto found = m_idleReaders.find(path);
    if (found != m_idleReaders.end())
        return found->second.get();
    auto reader = std::make_unique<CEkCafReader>(path);
    if (!reader->isOpen())
        return nullptr;
    return m_idleReaders.emplace(path, std::move(reader))->second.get();
}

SEkCafSequence* CEkCafAsyncCacheManager::sequenceOf(const CEkString& path)
{
    return m_store.findOrAdd(path, [this](const CEkString& p) { return idleReaderOf(p); });
}

std::unique_ptr<CEkCafReader> CEkCafAsyncCacheManager::takeReader(const CEkString& path)
{
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        const auto found = m_idleReaders.find(path);
        if (found != m_idleReaders.end()) {
            std::unique_ptr<CEkCafReader> reader = std::move(found->second);
            m_idleReaders.erase(found);
            return reader;
        }
    }
    auto reader = std::make_unique<CEkCafReader>(path);
    return reader->isOpen() ? std::move(reader) : nullptr;
}

int32_t CEkCafAsyncCacheManager::decodeEntry(void* user)
{
    auto* entry = static_cast<SEkCafCacheEntry*>(user);
    auto* cache = static_cast<CEkCafAsyncCacheManager*>(entry->owner);
    std::unique_ptr<CEkCafReader> reader = cache->takeReader(entry->path);
    if (reader)
        reader->readFrame(entry->index, entry->frame.receive(), entry->alpha.receive());
    // Without a reader the entry stays empty, but it is finished all the
    // same: a pending entry could never be trimmed.
    std::lock_guard<std::mutex> locked(cache->m_mutex);
    entry->decodeTask = CXraRef<CEkSimpleRunnable>();
    if (reader)
        cache->m_idleReaders.emplace(entry->path, std::move(reader));
    return 0;
}

void CEkCafAsyncCacheManager::schedule(SEkCafSequence* sequence, uint32_t index)
{
    if (SEkCafCacheEntry* cached = m_store.entry(sequence, index)) {
        m_store.touch(cached);
        return;
    }
    if (!m_pool) {
        ekCritical("The thread pool is invalid!");
        return;
    }
    SEkCafCacheEntry* entry = m_store.insert(sequence, index);
    entry->owner = this;
    entry->decodeTask =
        CXraRef<CEkSimpleRunnable>::Adopt(new CEkSimpleRunnable(&decodeEntry, entry));
    m_pool->start(entry->decodeTask.Get());
}

void CEkCafAsyncCacheManager::preload(const CEkString& path)
{
    // The lock keeps pool threads off the idle readers that the sequence's
    // record is read from.
    std::lock_guard<std::mutex> locked(m_mutex);
    SEkCafSequence* sequence = path.isEmpty() ? nullptr : sequenceOf(path);
    if (!sequence) {
        if (!path.isEmpty())
            EkLogCafReaderFailure(path);
        return;
    }
    for (uint32_t index = 0; index < sequence->frameCount; ++index)
        schedule(sequence, index);
}

void CEkCafAsyncCacheManager::waitForDecode(SEkCafCacheEntry* entry,
                                            std::unique_lock<std::mutex>& lock)
{
    const CXraRef<CEkSimpleRunnable> task = entry->decodeTask;
    lock.unlock();
    task->waitForDone(CEkSyncEvent::kWaitForever);
    lock.lock();
}

void CEkCafAsyncCacheManager::frameAtIndex(const CEkString& path, uint32_t index,
                                           SEkCafFrameResult* result)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    result->frame.reset();
    result->pixelAspectRatio = {1, 1};
    SEkCafSequence* sequence = m_store.find(path);
    if (!sequence || sequence->frames.empty())
        return;
    if (SEkCafCacheEntry* cached = m_store.entry(sequence, index)) {
        if (cached->decodeTask)
            waitForDecode(cached, lock);
        m_store.touch(cached);
        EkFillCafFrameResult(*sequence, *cached, true, result);
    }
    m_store.trim(m_capacity);
}

void CEkCafAsyncCacheManager::frameAtTimeCached(const CEkString& path, int64_t timeUs,
                                                int32_t loopMode, SEkCafFrameResult* result)
{
    *result = SEkCafFrameResult();
    uint32_t index = EkCafNoFrame;
    {
        std::lock_guard<std::mutex> locked(m_mutex);
        const SEkCafSequence* sequence = m_store.find(path);
        if (!sequence || sequence->frames.empty())
            return;
        index = sequence->frameIndexAt(timeUs, loopMode);
    }
    if (index != EkCafNoFrame)
        frameAtIndex(path, index, result);
}

void CEkCafAsyncCacheManager::clear()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idleReaders.clear();
    // Pending decodes write into their entries: wait for each first.
    for (SEkCafCacheEntry* entry : m_store.recency()) {
        if (entry->decodeTask)
            waitForDecode(entry, lock);
    }
    // Decodes that finished meanwhile handed their readers back.
    m_idleReaders.clear();
    m_store.clear();
}

uint32_t CEkCafAsyncCacheManager::entryCount()
{
    std::lock_guard<std::mutex> locked(m_mutex);
    return m_store.entryCount();
}
