#pragma once

#include "engine/core/text/EkString.h"

#include <utility>
#include <vector>

// Name → text pairs of a description kept as written, in document order;
// the first value stored under a name stays.
class CEkStoryboard3dTextMap {
public:
    using Entry = std::pair<CEkString, CEkString>;

    // False (nothing stored) when the name is already there.
    bool insert(const CEkString& name, const CEkString& value)
    {
        if (find(name))
            return false;
        m_entries.emplace_back(name, value);
        return true;
    }
    const CEkString* find(const CEkString& name) const
    {
        for (const Entry& entry : m_entries)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};
