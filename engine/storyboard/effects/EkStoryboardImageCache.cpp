/*
 * Keeps decoded images for reuse and loads those it lacks. A list ordered by use owns the entries
 * and a map from path to list position finds them, so both must change together.
 * EkLoadStoryboardImageFile asks find first and, on a miss, decodes the file, converts it to a
 * frame and inserts it, which may evict older ones.
 */
#include "engine/storyboard/effects/EkStoryboardImageCache.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/image/EkImage.h"
#include "engine/render/frames/EkQImageVideoFrame.h"
#include "engine/render/frames/EkVideoFrame.h"

CEkStoryboardImageCache::CEkStoryboardImageCache(int32_t capacity) : m_capacity(capacity) {}

CEkStoryboardImageCache::~CEkStoryboardImageCache()
{
    clear(true);
}

bool CEkStoryboardImageCache::find(const CEkString& path, IEkVideoFrame** outFrame)
{
    if (outFrame)
        *outFrame = nullptr;
    const auto found = m_entries.find(path);
    if (found == m_entries.end())
        return false;
    // splice moves the node without copying it, so the iterator stored in the map stays valid.
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    if (outFrame) {
        *outFrame = found->second->frame;
        (*outFrame)->AddRef();
    }
    return true;
}

void CEkStoryboardImageCache::insert(const CEkString& path, IEkVideoFrame* frame)
{
    m_recency.push_front(SEntry{path, frame});
    m_entries[path] = m_recency.begin();
    ++m_count;
    evict();
}

void CEkStoryboardImageCache::evict()
{
    // With capacity 2, inserting a, b and c leaves c, b, a in the list, and a is dropped. The test
    // for an empty list ends the loop even if the capacity is negative.
    while (m_count > m_capacity && !m_recency.empty()) {
        SEntry& oldest = m_recency.back();
        // The map entry goes first, while the path inside the list node still exists to look it
        // up.
        m_entries.erase(oldest.path);
        oldest.frame->Release();
        m_recency.pop_back();
        --m_count;
    }
}

void CEkStoryboardImageCache::clear(bool releaseStorage)
{
    for (SEntry& entry : m_recency)
        entry.frame->Release();
    m_recency.clear();
    m_count = 0;
    // clear() may keep the bucket array for reuse; swapping with an empty temporary gives it up.
    if (releaseStorage)
        decltype(m_entries)().swap(m_entries);
    else
        m_entries.clear();
}

bool EkLoadStoryboardImageFile(CEkStoryboardImageCache* cache, const CEkString& path, int32_t width,
                               int32_t height, IEkVideoFrame** outFrame)
{
    if (outFrame)
        *outFrame = nullptr;
    if (path.isEmpty())
        return false;
    // The path alone is the key, so a hit keeps the size from its first load.
    if (cache->find(path, outFrame))
        return true;
    const QImage image = width < 1 || height < 1
                             ? EkImageLoad(path)
                             : EkImageLoadScaled(path, uint32_t(width), uint32_t(height));
    if (image.isNull()) {
        ekCritical() << "Failed to load image file " << path;
        return false;
    }
    IEkVideoFrame* frame = nullptr;
    EkImageToVideoFrame(image, 0, &frame);
    if (!frame)
        return false;
    if (outFrame) {
        // The caller's reference is added before insert takes over the original one; with a
        // capacity of 0, insert evicts the frame at once and only this reference keeps it alive.
        frame->AddRef();
        *outFrame = frame;
    }
    cache->insert(path, frame);
    return true;
}
