/*
 * Hands out open audio file readers and keeps returned ones for reuse. An entry lives in
 * m_recency, which holds the pool's own reference; m_byReader finds it from its reader, and m_idle
 * finds it by path and stream while nobody uses it. acquire looks in m_idle before it asks a
 * factory, and giveBack puts the entry back there. Both indexes store iterators into the list, so
 * erasing a list node must also remove what points to it.
 */
#include "engine/streaming/source/EkAudioReaderPool.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/probing/EkMediaProbing.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kDefaultCapacity = 64;

} // namespace

int32_t EkStreamingAudioReaderCapacity()
{
    const char* value = std::getenv("EK_MAX_STREAMING_AUDIO_READER");
    // atoi gives 0 for text that is not a number, so "abc" and "16" both leave 64, while "200"
    // gives 200.
    return std::max(kDefaultCapacity, value ? int32_t(std::atoi(value)) : 0);
}

CEkAudioReaderPool::CEkAudioReaderPool(int32_t capacity) : m_capacity(capacity) {}

CEkAudioReaderPool::~CEkAudioReaderPool()
{
    releaseIdle();
    if (m_inUse > 0)
        ekCritical("There are still %d audio file readers being used by user!", m_inUse);
}

void CEkAudioReaderPool::setFactory(IEkAudioFileReaderFactory* factory)
{
    m_factory = CEkUnknownRef<IEkAudioFileReaderFactory>(factory);
}

void CEkAudioReaderPool::setWebFactory(IEkAudioFileReaderFactory* factory)
{
    m_webFactory = CEkUnknownRef<IEkAudioFileReaderFactory>(factory);
}

IEkAudioFileReader* CEkAudioReaderPool::acquire(const CEkString& path, int32_t streamIndex,
                                                const SEkAVFileInfo* info, bool* unopenable)
{
    const Key key(path, streamIndex);
    const auto idle = m_idle.find(key);
    if (idle != m_idle.end()) {
        const EntryList::iterator entry = idle->second;
        m_idle.erase(idle);
        entry->inUse = true;
        ++m_inUse;
        // splice moves the node without invalidating iterators, so m_byReader stays correct.
        // giveBack does not reorder, so an entry's age counts from when it was last handed out.
        m_recency.splice(m_recency.end(), m_recency, entry);
        entry->reader->AddRef();
        return entry->reader.get();
    }
    if (idleCount() + m_inUse >= m_capacity)
        dropOldestIdle();
    const bool playlist = EkIsPlaylistPath(path);
    IEkAudioFileReaderFactory* factory = playlist ? m_webFactory.get() : m_factory.get();
    if (idleCount() + m_inUse >= m_capacity || !factory)
        return nullptr;
    CEkUnknownRef<IEkAudioFileReader> reader;
    if (EkFailed(factory->CreateReader(path, info, streamIndex, reader.receive())) || !reader) {
        if (unopenable)
            *unopenable = true;
        // Web readers name their own failures.
        if (!playlist)
            ekCritical("Failed to create audio file reader for %s", path.toUtf8().constData());
        return nullptr;
    }
    reader->SetTag(-1);
    m_recency.push_back({key, true, reader});
    m_byReader[reader.get()] = std::prev(m_recency.end());
    ++m_inUse;
    // The entry keeps one reference and this one belongs to the caller.
    reader->AddRef();
    return reader.get();
}

void CEkAudioReaderPool::giveBack(IEkAudioFileReader* reader)
{
    // An unknown reader or a second return is ignored, which keeps m_inUse from being counted down
    // twice.
    const auto found = m_byReader.find(reader);
    if (found == m_byReader.end() || !found->second->inUse)
        return;
    const EntryList::iterator entry = found->second;
    entry->inUse = false;
    m_idle.emplace(entry->key, entry);
    --m_inUse;
}

void CEkAudioReaderPool::releaseIdle()
{
    for (auto entry = m_recency.begin(); entry != m_recency.end();) {
        if (entry->inUse) {
            ++entry;
            continue;
        }
        m_byReader.erase(entry->reader.get());
        entry = m_recency.erase(entry);
    }
    m_idle.clear();
}

void CEkAudioReaderPool::dropOldestIdle()
{
    const auto oldest = std::find_if(m_recency.begin(), m_recency.end(),
                                     [](const SEntry& entry) { return !entry.inUse; });
    if (oldest == m_recency.end())
        return;
    // The indexes are cleaned first because the lookups need the node's key and reader.
    eraseIdleIndex(oldest);
    m_byReader.erase(oldest->reader.get());
    m_recency.erase(oldest);
}

void CEkAudioReaderPool::eraseIdleIndex(EntryList::iterator entry)
{
    // Several idle readers can share one key, so the entry is matched by its iterator.
    auto range = m_idle.equal_range(entry->key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == entry) {
            m_idle.erase(it);
            return;
        }
    }
}
