/*
 * Keeps opened readers for reuse by path, within a capacity. One recency list owns the entries,
 * while the idle multimap and the by-reader map hold iterators into it, which stay valid as
 * entries are spliced. A reader enters through addInUse or addIdle, moves between idle and in use
 * through takeIdle and release, and leaves by eviction. Callers making a new reader need makeRoom
 * first, because addInUse does not check the capacity.
 */
#include "engine/streaming/source/EkVideoReaderPool.h"

#include <algorithm>
#include <cstdlib>

int32_t EkSoftwareVideoReaderCapacity()
{
    const char* value = std::getenv("EK_MAX_STREAMING_READER");
    const int32_t limit = value ? std::atoi(value) : 0;
    return limit < 1 ? kEkMaxPooledVideoReaders : std::min(kEkMaxPooledVideoReaders, limit);
}

CEkVideoReaderPool::CEkVideoReaderPool(const char* kind, int32_t capacity)
    : m_kind(kind), m_capacity(capacity)
{
}

CEkVideoReaderPool::~CEkVideoReaderPool() = default;

void CEkVideoReaderPool::setFactory(IEkVideoFileReaderFactory* factory)
{
    m_factory = CEkUnknownRef<IEkVideoFileReaderFactory>(factory);
}

IEkVideoFileReader* CEkVideoReaderPool::takeIdle(const CEkString& path)
{
    auto idle = m_idle.find(path);
    if (idle == m_idle.end())
        return nullptr;
    EntryList::iterator entry = idle->second;
    m_idle.erase(idle);
    entry->inUse = true;
    ++m_inUse;
    // Recency is set here, at hand-out. release leaves the entry where it is, so eviction goes by
    // when a reader was last taken, not returned.
    m_recency.splice(m_recency.begin(), m_recency, entry);
    entry->reader->AddRef();
    return entry->reader.get();
}

bool CEkVideoReaderPool::makeRoom()
{
    if (idleCount() + m_inUse >= m_capacity)
        evictIdle();
    // Matters when the capacity is above 128: with capacity 200 and 128 idle, the first test
    // passes but one idle reader still goes.
    if (idleCount() >= kEkMaxPooledVideoReaders)
        evictIdle();
    return idleCount() + m_inUse < m_capacity;
}

void CEkVideoReaderPool::insert(const CEkString& path, IEkVideoFileReader* reader, bool inUse)
{
    m_recency.push_front({path, inUse, CEkUnknownRef<IEkVideoFileReader>(reader)});
    m_byReader[reader] = m_recency.begin();
    if (inUse)
        ++m_inUse;
    else
        m_idle.emplace(path, m_recency.begin());
}

void CEkVideoReaderPool::addInUse(const CEkString& path, IEkVideoFileReader* reader)
{
    insert(path, reader, true);
}

bool CEkVideoReaderPool::addIdle(const CEkString& path, IEkVideoFileReader* reader)
{
    if (idleCount() + m_inUse >= m_capacity)
        evictIdle();
    if (idleCount() + m_inUse >= m_capacity)
        return false;
    insert(path, reader, false);
    return true;
}

bool CEkVideoReaderPool::release(IEkVideoFileReader* reader)
{
    auto found = m_byReader.find(reader);
    // Refusing an entry that is already idle keeps a second return from lowering m_inUse twice or
    // listing the reader as idle twice.
    if (found == m_byReader.end() || !found->second->inUse)
        return false;
    EntryList::iterator entry = found->second;
    entry->inUse = false;
    m_idle.emplace(entry->path, entry);
    --m_inUse;
    return true;
}

bool CEkVideoReaderPool::evictIdle()
{
    for (auto entry = m_recency.end(); entry != m_recency.begin();) {
        --entry;
        if (entry->inUse)
            continue;
        // Several idle readers can share a path, so the one to drop is found by its iterator. Both
        // maps are cleaned before the list entry is erased, since that erase ends the iterator and
        // drops the pool's reference.
        auto range = m_idle.equal_range(entry->path);
        for (auto idle = range.first; idle != range.second; ++idle) {
            if (idle->second == entry) {
                m_idle.erase(idle);
                break;
            }
        }
        m_byReader.erase(entry->reader.get());
        m_recency.erase(entry);
        return true;
    }
    return false;
}

void CEkVideoReaderPool::evictIdle(int32_t count)
{
    // Stops early once no idle reader is left; a count of zero or less evicts nothing.
    while (count-- > 0 && evictIdle()) {
    }
}

void CEkVideoReaderPool::clearIdle()
{
    while (evictIdle()) {
    }
}
