#pragma once

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"

#include <list>
#include <memory>
#include <utility>

// Values keyed by text, at most `Capacity` of them, kept in order of last use: a lookup makes its
// entry the most recent and an insertion beyond the capacity drops the least recently used.
template <typename Value, size_t Capacity = 16>
class CEkRecentlyUsedCache {
public:
    // The value under `key`, now the most recently used, or null.
    Value* find(const CEkString& key)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->first == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return m_entries.front().second.get();
            }
        return nullptr;
    }

    // Stores `value` as the most recently used entry, replacing one of the same key. A missing
    // value is refused.
    Value* insert(const CEkString& key, std::unique_ptr<Value> value)
    {
        if (!value) {
            CEkMessageLogger().critical() << "Try to insert a null object!";
            return nullptr;
        }
        m_entries.remove_if([&](const Entry& entry) { return entry.first == key; });
        m_entries.emplace_front(key, std::move(value));
        while (m_entries.size() > Capacity)
            m_entries.pop_back();
        return m_entries.front().second.get();
    }

    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }

private:
    using Entry = std::pair<CEkString, std::unique_ptr<Value>>;
    std::list<Entry> m_entries;
};
