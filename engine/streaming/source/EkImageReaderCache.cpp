/*
 * Keeps image readers in a usage-ordered list, with a map from path to list position for lookup.
 * Both must change together, as the map holds iterators into the list. A reader's usage count
 * guards it from eviction.
 */
#include "engine/streaming/source/EkImageReaderCache.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>
#include <cstdlib>

int32_t EkStreamingImageReaderCount()
{
    constexpr int32_t kMinimum = 4;
    const char* value = std::getenv("EK_STREAMING_IMAGE_READER_COUNT");
    return value ? std::max(kMinimum, int32_t(std::atoi(value))) : kMinimum;
}

IEkImageFileReader* CEkImageReaderCache::use(const CEkString& path)
{
    const auto found = m_byPath.find(path);
    if (found == m_byPath.end())
        return nullptr;
    // Moving the node to the front keeps its iterator valid, so the map needs no update.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    SEkCachedImageReader& entry = *found->second;
    ++entry.usageCount;
    entry.reader->AddRef();
    return entry.reader.get();
}

bool CEkImageReaderCache::makeRoom(int32_t limit)
{
    if (size() >= limit)
        evict(1);
    return size() < limit;
}

void CEkImageReaderCache::insert(const CEkString& path, IEkImageFileReader* reader,
                                 int32_t usageCount)
{
    m_entries.push_front({path, CEkUnknownRef<IEkImageFileReader>(reader), usageCount});
    m_byPath[path] = m_entries.begin();
}

void CEkImageReaderCache::release(IEkImageFileReader* reader)
{
    CEkString path;
    reader->GetFilePath(&path);
    const auto found = m_byPath.find(path);
    // The path alone is not enough: another reader may be cached under it, and its count must not
    // change.
    if (found == m_byPath.end() || found->second->reader.get() != reader) {
        ekCritical("Invalid image file reader!");
        return;
    }
    SEkCachedImageReader& entry = *found->second;
    if (entry.usageCount <= 0) {
        ekCritical("Abnormal usage counter!");
        return;
    }
    --entry.usageCount;
}

void CEkImageReaderCache::evict(int32_t count)
{
    // Walks from the oldest entry forwards; a negative count never reaches 0, so the whole list is
    // visited.
    for (auto it = m_entries.end(); count != 0 && it != m_entries.begin();) {
        --it;
        if (it->usageCount > 0)
            continue;
        m_byPath.erase(it->path);
        // Erasing returns the entry behind, from which the next step back reaches the one before
        // the erased.
        it = m_entries.erase(it);
        --count;
    }
}
