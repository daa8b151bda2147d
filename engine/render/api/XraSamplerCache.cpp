/*
 * Fills, grows and empties the table that Find probes linearly.
 */
#include "engine/render/api/XraSamplerCache.h"

namespace {

constexpr size_t kInitialEntries = 16;

} // namespace

void CXraSamplerCache::Insert(const SXraSamplerDesc& desc, CXraSampler* sampler)
{
    // Grows before the table is more than half full: 16 entries hold 8 samplers, and the ninth
    // makes it 32. The free entries are what end the probe loops.
    if ((m_count + 1) * 2 > m_entries.size()) {
        std::vector<SEntry> old(m_entries.empty() ? kInitialEntries : m_entries.size() * 2);
        old.swap(m_entries);
        // The mask has changed, so every entry needs a new place.
        for (const SEntry& entry : old) {
            if (entry.used)
                place(entry);
        }
    }
    place({desc, sampler, true});
    ++m_count;
}

void CXraSamplerCache::place(const SEntry& entry)
{
    const size_t mask = m_entries.size() - 1;
    size_t i = SXraSamplerDescHash()(entry.desc) & mask;
    while (m_entries[i].used)
        i = (i + 1) & mask;
    m_entries[i] = entry;
}

void CXraSamplerCache::Clear()
{
    for (const SEntry& entry : m_entries) {
        if (entry.used && entry.sampler)
            entry.sampler->release();
    }
    m_entries.clear();
    m_count = 0;
}
