/*
 * Keeps cached frames in two linked structures: each sequence owns its entries in a map by frame
 * index, and one recency list over all sequences holds bare pointers to them. Each entry stores
 * its own list position, and its path and index lead back to its owner, so a change on one side
 * must be matched on the other, along with the entry count.
 */
#include "engine/media/caf/EkCafFrameStore.h"

#include "engine/media/caf/EkCafReader.h"
#include "tools/caftool/format/EkCafFrameIndexAt.h"

// The mode comes from the caller; the record's own loopMode is not consulted here.
uint32_t SEkCafSequence::frameIndexAt(int64_t timeUs, int32_t mode) const
{
    return EkCafFrameIndexAt(frameRate, frameCount, timeUs, mode, pattern());
}

SEkCafSequence* CEkCafFrameStore::find(const CEkString& path) const
{
    const auto found = m_sequences.find(path);
    return found == m_sequences.end() ? nullptr : found->second.get();
}

// Call this only after find has missed. Assigning over an existing record would destroy its
// entries while the recency list still points at them.
SEkCafSequence* CEkCafFrameStore::add(CEkCafReader& reader)
{
    auto sequence = std::make_unique<SEkCafSequence>();
    sequence->path = reader.path();
    sequence->loopMode = reader.loopMode();
    if (const SEkCafRepeatPattern* pattern = reader.repeatPattern()) {
        sequence->hasRepeatPattern = true;
        sequence->repeatPattern = *pattern;
    }
    sequence->width = reader.width();
    sequence->height = reader.height();
    sequence->pixelAspectRatio = reader.pixelAspectRatio();
    sequence->frameRate = reader.frameRate();
    // For an MP4 this can read the frame index now, and it gives 0 when that fails.
    sequence->frameCount = reader.frameCount();
    SEkCafSequence* added = sequence.get();
    m_sequences[reader.path()] = std::move(sequence);
    return added;
}

SEkCafCacheEntry* CEkCafFrameStore::entry(SEkCafSequence* sequence, uint32_t index) const
{
    const auto found = sequence->frames.find(index);
    return found == sequence->frames.end() ? nullptr : found->second.get();
}

// The index must not be cached yet, for the same reason as in add. The frames are left for the
// caller to fill.
SEkCafCacheEntry* CEkCafFrameStore::insert(SEkCafSequence* sequence, uint32_t index)
{
    auto entry = std::make_unique<SEkCafCacheEntry>();
    entry->path = sequence->path;
    entry->index = index;
    m_recency.push_front(entry.get());
    entry->recency = m_recency.begin();
    SEkCafCacheEntry* inserted = entry.get();
    sequence->frames[index] = std::move(entry);
    ++m_entryCount;
    return inserted;
}

void CEkCafFrameStore::touch(SEkCafCacheEntry* entry)
{
    // splice moves the node itself, so the stored iterator stays valid.
    m_recency.splice(m_recency.begin(), m_recency, entry->recency);
}

// Walks from the oldest entry to the newest. With capacity 2 and A, B, C, D from newest to oldest,
// D pending, it skips D, removes C and B, and keeps A and D. Sequence pointers obtained earlier
// may be gone afterwards.
void CEkCafFrameStore::trim(int32_t capacity)
{
    auto position = m_recency.end();
    while (int64_t(m_entryCount) > capacity && position != m_recency.begin()) {
        --position;
        SEkCafCacheEntry* entry = *position;
        if (entry->decodeTask)
            continue;
        const auto sequence = m_sequences.find(entry->path);
        // erase returns the neighbour on the older side, so the next decrement lands on the next
        // newer entry.
        position = m_recency.erase(position);
        --m_entryCount;
        sequence->second->frames.erase(entry->index);
        if (sequence->second->frames.empty())
            m_sequences.erase(sequence);
    }
}

void CEkCafFrameStore::clear()
{
    m_recency.clear();
    m_sequences.clear();
    m_entryCount = 0;
}

void EkFillCafFrameResult(const SEkCafSequence& sequence, const SEkCafCacheEntry& entry,
                          bool withAlpha, SEkCafFrameResult* result)
{
    result->frame = entry.frame;
    // Without withAlpha, result->alpha keeps whatever it held before.
    if (withAlpha)
        result->alpha = entry.alpha;
    result->pixelAspectRatio = sequence.pixelAspectRatio;
}
