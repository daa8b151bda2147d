#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

// Open file readers by path, most recently used first, so that requests for
// other times of the same file need no reopening. Holds one reference per
// reader; used by one worker thread only.
template <class Reader>
class CEkReaderPool {
public:
    explicit CEkReaderPool(size_t limit) : m_limit(limit) {}
    ~CEkReaderPool() { clear(); }
    CEkReaderPool(const CEkReaderPool&) = delete;
    CEkReaderPool& operator=(const CEkReaderPool&) = delete;

    size_t limit() const { return m_limit; }
    size_t size() const { return m_recency.size(); }

    // The pooled reader of path, made the most recently used, with a
    // reference for the caller; null when none is pooled.
    Reader* find(const CEkString& path)
    {
        const auto found = m_entries.find(path);
        if (found == m_entries.end())
            return nullptr;
        m_recency.splice(m_recency.begin(), m_recency, found->second);
        Reader* reader = found->second->second;
        reader->AddRef();
        return reader;
    }
    // Pools a reader (taking a reference of its own) as the most recently
    // used; the least recently used ones go while the pool is over its limit.
    void insert(const CEkString& path, Reader* reader)
    {
        reader->AddRef();
        m_recency.emplace_front(path, reader);
        m_entries[path] = m_recency.begin();
        while (m_recency.size() > m_limit) {
            m_entries.erase(m_recency.back().first);
            m_recency.back().second->Release();
            m_recency.pop_back();
        }
    }
    void clear()
    {
        for (auto& entry : m_recency)
            entry.second->Release();
        m_recency.clear();
        m_entries.clear();
    }

private:
    struct PathHash {
        size_t operator()(const CEkString& path) const { return EkHashString(path); }
    };
    using Recency = std::list<std::pair<CEkString, Reader*>>;

    size_t m_limit;
    Recency m_recency;
    std::unordered_map<CEkString, typename Recency::iterator, PathHash> m_entries;
};
