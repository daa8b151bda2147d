#include "engine/media/caf/EkCafCacheManager.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/caf/EkCafReader.h"
#include "engine/render/frames/EkQImageVideoFrame.h"

#include <algorithm>

void EkLogCafReaderFailure(const CEkString& path)
{
    ekCritical() << "Failed to get CAF reader for " << path;
}

CEkCafCacheManager::~CEkCafCacheManager()
{
    clear();
}

CEkCafReader* CEkCafCacheManager::readerOf(const CEkString& path)
{
    std::unique_ptr<CEkCafReader>& reader = m_readers[path];
    if (!reader)
        reader = std::make_unique<CEkCafReader>(path);
    if (reader->isOpen())
        return reader.get();
    m_readers.erase(path);
    return nullptr;
}

SEkCafSequence* CEkCafCacheManager::sequenceOf(const CEkString& path)
{
    return m_store.findOrAdd(path, [this](const CEkString& p) { return readerOf(p); });
}

void CEkCafCacheManager::frameAtTime(const CEkString& path, int64_t timeUs, int32_t loopMode,
                                     SEkCafFrameResult* result)
{
    result->frame.reset();
    result->pixelAspectRatio = {1, 1};
    SEkCafSequence* sequence = sequenceOf(path);
    if (!sequence) {
        EkLogCafReaderFailure(path);
        return;
    }
    if (sequence->frameCount == 0)
        return;
    const uint32_t index =
        sequence->frameIndexAt(timeUs, loopMode < 0 ? sequence->loopMode : loopMode);
    if (index == EkCafNoFrame)
        return;
    if (SEkCafCacheEntry* cached = m_store.entry(sequence, index)) {
        m_store.touch(cached);
        EkFillCafFrameResult(*sequence, *cached, false, result);
        return;
    }
    CEkCafReader* reader = readerOf(path);
    if (!reader) {
        EkLogCafReaderFailure(path);
        return;
    }
    const QImage image = reader->readFrameImage(index);
    if (image.isNull())
        return;
    SEkCafCacheEntry* entry = m_store.insert(sequence, index);
    EkImageToVideoFrame(image, 0, entry->frame.receive());
    EkFillCafFrameResult(*sequence, *entry, false, result);
    m_store.trim(m_capacity);
}

void CEkCafCacheManager::frameAtIndex(const CEkString& path, uint32_t index,
                                      SEkCafFrameResult* result)
{
    *result = SEkCafFrameResult();
    SEkCafSequence* sequence = m_store.find(path);
    if (!sequence || sequence->frames.empty())
        return;
    if (SEkCafCacheEntry* cached = m_store.entry(sequence, index)) {
        m_store.touch(cached);
        EkFillCafFrameResult(*sequence, *cached, true, result);
    }
}

void CEkCafCacheManager::frameAtTimeCached(const CEkString& path, int64_t timeUs, int32_t loopMode,
                                           SEkCafFrameResult* result)
{
    *result = SEkCafFrameResult();
    const SEkCafSequence* sequence = m_store.find(path);
    if (!sequence || sequence->frames.empty())
        return;
    const uint32_t index = sequence->frameIndexAt(timeUs, loopMode);
    if (index != EkCafNoFrame)
        frameAtIndex(path, index, result);
}

void CEkCafCacheManager::clear()
{
    m_readers.clear();
    m_store.clear();
}

bool CEkCafCacheManager::preload(const CEkString& path, int32_t frameLimit)
{
    SEkCafSequence* sequence = sequenceOf(path);
    if (!sequence) {
        EkLogCafReaderFailure(path);
        return false;
    }
    if (sequence->frameCount == 0)
        return true;
    const uint32_t count = frameLimit < 0 ? sequence->frameCount
                                          : std::min(uint32_t(frameLimit), sequence->frameCount);
    CEkCafReader* reader = readerOf(path);
    for (uint32_t index = 0; index < count; ++index) {
        if (SEkCafCacheEntry* cached = m_store.entry(sequence, index)) {
            m_store.touch(cached);
            continue;
        }
        CEkVideoFrameRef frame;
        CEkVideoFrameRef alpha;
        if (reader)
            reader->readFrame(index, frame.receive(), alpha.receive());
        if (!frame) {
            m_store.trim(m_capacity);
            return false;
        }
        SEkCafCacheEntry* entry = m_store.insert(sequence, index);
        entry->frame = std::move(frame);
        entry->alpha = std::move(alpha);
    }
    m_store.trim(m_capacity);
    return true;
}
