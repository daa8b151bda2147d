#pragma once

#include "engine/render/api/XraSampler.h"

#include <vector>

// The samplers of one slot by description. A lookup is on every effect's
// draw path and a slot holds a handful of descriptions, so it is a small
// open-addressing table rather than a node-based map.
class CXraSamplerCache {
public:
    CXraSamplerCache() = default;
    CXraSamplerCache(const CXraSamplerCache&) = delete;
    CXraSamplerCache& operator=(const CXraSamplerCache&) = delete;
    ~CXraSamplerCache() { Clear(); }

    // True, with the cached sampler (null when creating it failed), when the
    // description is cached.
    bool Find(const SXraSamplerDesc& desc, CXraSampler** sampler) const
    {
        if (m_entries.empty())
            return false;
        const size_t mask = m_entries.size() - 1;
        for (size_t i = SXraSamplerDescHash()(desc) & mask;; i = (i + 1) & mask) {
            const SEntry& entry = m_entries[i];
            if (!entry.used)
                return false;
            if (entry.desc == desc) {
                *sampler = entry.sampler;
                return true;
            }
        }
    }
    // Keeps the caller's reference to `sampler` under a description not yet cached.
    void Insert(const SXraSamplerDesc& desc, CXraSampler* sampler);
    // Drops every cached reference.
    void Clear();

private:
    struct SEntry {
        SXraSamplerDesc desc;
        CXraSampler* sampler = nullptr;
        bool used = false;
    };
    void place(const SEntry& entry);

    // A power of two in size, at most half full.
    std::vector<SEntry> m_entries;
    size_t m_count = 0;
};
