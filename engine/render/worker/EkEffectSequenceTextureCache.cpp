/*
 * Turns a sequence path and a time into a texture, decoding and uploading the frame when it is not
 * cached. Readers, sequence records and frames are held apart: a record is copied from its reader,
 * and its frame map points into one recency list shared by all sequences. The frame count and byte
 * total change together with that list, and the trim compares one of them with the limit in force.
 * Loading never trims; getFrameTextureFrom trims once its result holds a reference, while
 * preloadSequence leaves the trim to a later call.
 */
#include "engine/render/worker/EkEffectSequenceTextureCache.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/caf/EkCafReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/worker/EkMergeColorAndAlphaToTexture.h"
#include "engine/render/worker/EkTextureUploads.h"

#include <limits>

namespace {

void logNoReader(const CEkString& path)
{
    ekCritical() << "Failed to get CAF reader for " << path;
}

// The size charged against a byte limit, taken from the texture's dimensions: 100 x 50 at 4 bytes
// per pixel counts as 20000.
uint32_t textureBytes(const CXraTexture* texture)
{
    const SXraSize size = texture->GetSize();
    return uint32_t(size.width) * uint32_t(size.height) * texture->GetBytesPerPixel();
}

} // namespace

CEkEffectSequenceTextureCache::CEkEffectSequenceTextureCache(IEkVideoEffectResourceManager* manager,
                                                             int32_t frameCapacity)
    : m_manager(manager), m_frameCapacity(frameCapacity)
{
    if (m_manager)
        m_manager->AddRef();
}

CEkEffectSequenceTextureCache::~CEkEffectSequenceTextureCache()
{
    release();
}

void CEkEffectSequenceTextureCache::setCapacity(int32_t frames)
{
    // The mode is switched before the trim, because overCapacity reads it to choose the limit. The
    // byte limit keeps its value but is not consulted until setMemoryCapacity is called again.
    m_byteMode = false;
    m_frameCapacity = frames;
    trimToCapacity();
}

void CEkEffectSequenceTextureCache::setMemoryCapacity(uint64_t bytes)
{
    m_byteMode = true;
    m_byteCapacity = bytes;
    trimToCapacity();
}

CEkCafReader* CEkEffectSequenceTextureCache::reader(const CEkString& path)
{
    if (path.isEmpty())
        return nullptr;
    // The lookup creates an empty slot on first use. If the file does not open, the slot is erased
    // again, so a later call makes a fresh attempt instead of finding a dead reader; the reference
    // must not be used after that erase.
    std::unique_ptr<CEkCafReader>& slot = m_readers[path];
    if (!slot) {
        slot = std::make_unique<CEkCafReader>(path);
        if (!slot->isOpen()) {
            m_readers.erase(path);
            return nullptr;
        }
    }
    return slot.get();
}

CEkEffectSequenceTextureCache::SSequenceEntry*
CEkEffectSequenceTextureCache::sequenceEntry(const CEkString& path)
{
    // A known sequence is answered from its record without touching the reader. A record that
    // never had a frame cached is not reached by the trim and stays until clear.
    const auto found = m_sequences.find(path);
    if (found != m_sequences.end())
        return found->second.get();
    CEkCafReader* opened = reader(path);
    if (!opened) {
        logNoReader(path);
        return nullptr;
    }
    auto entry = std::make_unique<SSequenceEntry>();
    SSequence& record = entry->record;
    record.path = path;
    record.repeatMode = opened->loopMode();
    if (const SEkCafRepeatPattern* pattern = opened->repeatPattern())
        record.repeatPattern = *pattern;
    record.width = opened->width();
    record.height = opened->height();
    record.pixelAspectRatio = opened->pixelAspectRatio();
    record.frameRate = opened->frameRate();
    // The count is held signed to match the frame indexes; callers treat zero or less as a
    // sequence with nothing to show.
    record.frameCount = int32_t(opened->frameCount());
    return m_sequences.emplace(path, std::move(entry)).first->second.get();
}

const CEkEffectSequenceTextureCache::SSequence*
CEkEffectSequenceTextureCache::getSequence(const CEkString& path)
{
    // The pointer leads into the cache's own record, so callers must not keep it across a trim or
    // clear that may drop the sequence.
    SSequenceEntry* entry = sequenceEntry(path);
    return entry ? &entry->record : nullptr;
}

bool CEkEffectSequenceTextureCache::getFrameTexture(const CEkString& path, int64_t timeUs,
                                                    int32_t repeatMode,
                                                    SEkSequenceFrameTexture* result)
{
    return getFrameTextureFrom(nullptr, path, timeUs, repeatMode, result);
}

bool CEkEffectSequenceTextureCache::getFrameTextureFrom(IEkSequenceFrameProvider* provider,
                                                        const CEkString& path, int64_t timeUs,
                                                        int32_t repeatMode,
                                                        SEkSequenceFrameTexture* result)
{
    if (!result)
        return false;
    *result = SEkSequenceFrameTexture();
    // A record without frames is refused here, before the index calculation is given a frame count
    // of zero.
    SSequenceEntry* sequence = sequenceEntry(path);
    if (!sequence || sequence->record.frameCount <= 0)
        return false;
    const SSequence& record = sequence->record;
    // A negative repeatMode selects the mode stored in the sequence: with -1 passed and 2 in the
    // record, 2 is used. The repeat pattern always comes from the record and may be null.
    const uint32_t index =
        EkCafFrameIndexAt(record.frameRate, uint32_t(record.frameCount), timeUs,
                          repeatMode < 0 ? record.repeatMode : repeatMode,
                          record.repeatPattern ? &*record.repeatPattern : nullptr);
    // Indexes are signed from here on. Anything above 2147483647 counts as no frame, so the cast
    // below cannot turn negative.
    if (index > uint32_t(std::numeric_limits<int32_t>::max()))
        return false;
    const SCachedFrame* frame = loadFrame(*sequence, provider, int32_t(index));
    if (!frame)
        return false;
    result->texture = frame->texture;
    result->pixelAspectRatio = record.pixelAspectRatio;
    // May drop the frame and the sequence: the result holds its own reference.
    trimToCapacity();
    return true;
}

const CEkEffectSequenceTextureCache::SCachedFrame*
CEkEffectSequenceTextureCache::loadFrame(SSequenceEntry& sequence,
                                         IEkSequenceFrameProvider* provider, int32_t index)
{
    const auto cached = sequence.frames.find(index);
    if (cached != sequence.frames.end()) {
        // The node moves to the front in place, so the iterator in the sequence's frame map stays
        // valid.
        m_recency.splice(m_recency.begin(), m_recency, cached->second);
        return &m_recency.front();
    }
    const CEkString& path = sequence.record.path;
    CXraRef<CXraTexture> texture = decodeFrame(path, provider, index);
    if (!texture)
        return nullptr;
    // Measured before the texture is moved into the list, and stored with the frame so that the
    // trim later subtracts exactly what was added.
    const uint32_t bytes = textureBytes(texture.Get());
    m_recency.push_front({path, index, std::move(texture), bytes});
    // The list node, the map entry and both totals must change together: the trim finds the map
    // entry through the node's path and index.
    sequence.frames[index] = m_recency.begin();
    ++m_cachedFrameCount;
    m_cachedBytes += bytes;
    return &m_recency.front();
}

CXraRef<CXraTexture> CEkEffectSequenceTextureCache::decodeFrame(const CEkString& path,
                                                                IEkSequenceFrameProvider* provider,
                                                                int32_t index)
{
    // The reader is needed even when a provider is given, since it is the fallback for frames the
    // provider does not supply.
    CEkCafReader* opened = reader(path);
    if (!opened) {
        logNoReader(path);
        return {};
    }
    CEkVideoFrameRef color, alpha;
    if (provider)
        provider->provideFrame(path, index, color.receive(), alpha.receive());
    // Only the colour frame decides, not the provider's return value: without one, the reader is
    // asked for both colour and alpha.
    if (!color)
        opened->readFrame(uint32_t(index), color.receive(), alpha.receive());
    if (!color)
        return {};
    // A separate alpha frame is drawn together with the colour into one texture; without one, the
    // colour frame is uploaded as it is.
    auto texture = CXraRef<CXraTexture>::Adopt(
        alpha ? EkMergeColorAndAlphaToTexture(color.get(), alpha.get(), m_manager)
              : EkUploadVideoFrameToTexture(color.get(), m_manager));
    if (!texture)
        ekCritical() << "Failed to allocate texture for frame(index=" << index << ") from " << path;
    return texture;
}

void CEkEffectSequenceTextureCache::preloadSequence(IEkSequenceFrameProvider* provider,
                                                    const CEkString& path)
{
    SSequenceEntry* sequence = sequenceEntry(path);
    if (!sequence)
        return;
    // The limit is tested before each load and being exactly full is not over it. From an empty
    // cache with a limit of 3 frames, frames 0 to 3 are loaded and the loop stops at index 4 with
    // 4 cached.
    for (int32_t index = 0; index < sequence->record.frameCount; ++index) {
        if (int32_t(sequence->frames.size()) == sequence->record.frameCount || overCapacity() ||
            !loadFrame(*sequence, provider, index))
            return;
    }
}

int32_t CEkEffectSequenceTextureCache::getFrameCount(const CEkString& path)
{
    // This query, like the two below, may open the file and create the record as a side effect.
    const SSequence* sequence = getSequence(path);
    return sequence ? sequence->frameCount : 0;
}

SEkRational CEkEffectSequenceTextureCache::getFrameRate(const CEkString& path)
{
    const SSequence* sequence = getSequence(path);
    return sequence ? sequence->frameRate : SEkRational{0, 1};
}

void CEkEffectSequenceTextureCache::getFrameSize(const CEkString& path, int32_t* width,
                                                 int32_t* height)
{
    const SSequence* sequence = getSequence(path);
    if (width)
        *width = sequence ? sequence->width : -1;
    if (height)
        *height = sequence ? sequence->height : -1;
}

bool CEkEffectSequenceTextureCache::isSequenceFullyCached(const CEkString& path)
{
    // Looks only at existing records and never opens a file, so an unknown sequence is simply not
    // cached.
    const auto found = m_sequences.find(path);
    if (path.isEmpty() || found == m_sequences.end())
        return false;
    const SSequenceEntry& sequence = *found->second;
    return sequence.record.frameCount > 0 &&
           int32_t(sequence.frames.size()) == sequence.record.frameCount;
}

bool CEkEffectSequenceTextureCache::overCapacity() const
{
    // Strictly greater, so a full cache is left alone. In byte mode with a limit of 50000, two
    // frames of 20000 fit and a third brings the total to 60000, which is over.
    return m_byteMode ? m_cachedBytes > m_byteCapacity : m_cachedFrameCount > m_frameCapacity;
}

void CEkEffectSequenceTextureCache::trimToCapacity()
{
    // The empty test ends the loop for a negative frame limit, which a count of 0 still exceeds.
    while (overCapacity() && !m_recency.empty()) {
        const SCachedFrame& oldest = m_recency.back();
        // The lookup always succeeds: a record is erased only once its frame map is empty, so a
        // listed frame still has its sequence.
        const auto sequence = m_sequences.find(oldest.path);
        sequence->second->frames.erase(oldest.index);
        // The reader stays open: the record is rebuilt from it when asked.
        if (sequence->second->frames.empty())
            m_sequences.erase(sequence);
        --m_cachedFrameCount;
        m_cachedBytes -= oldest.bytes;
        // The node is removed last because oldest refers into it and its path, index and bytes are
        // read above.
        m_recency.pop_back();
    }
}

void CEkEffectSequenceTextureCache::clear()
{
    // The maps' iterators into the list are discarded without being used, so emptying the list
    // first does no harm. The totals restart at zero with it.
    m_recency.clear();
    m_sequences.clear();
    m_readers.clear();
    m_cachedFrameCount = 0;
    m_cachedBytes = 0;
}

void CEkEffectSequenceTextureCache::release()
{
    clear();
    if (m_manager)
        std::exchange(m_manager, nullptr)->Release();
}
