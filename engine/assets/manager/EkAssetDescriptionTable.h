#pragma once

#include "engine/assets/EkAssetPackage.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

// The description files of the installed packages of one kind, by id and
// aspect-ratio flag, with the effect name of video effects. Written on the
// GUI thread as packages come and go; read from any thread.
class CEkAssetDescriptionTable {
public:
    // Stores the package's file of each of the eleven flags (and its effect
    // name), replacing an earlier entry of the id.
    template <class PathOf>
    void insert(const CEkUuid& id, const CEkString& effectName, PathOf pathOf)
    {
        Entry entry{effectName, {}};
        for (uint32_t flag = 1; flag <= 1024; flag <<= 1)
            entry.paths[flag] = pathOf(flag);
        std::unique_lock<std::shared_mutex> lock(m_lock);
        m_entries[id] = std::move(entry);
    }
    void remove(const CEkUuid& id);

    // The file of the id and flag; empty when either is unknown.
    CEkString path(const CEkString& idText, uint32_t flag) const;
    // False when the id is unknown; otherwise the effect name is stored, and
    // true comes with the path when the flag is known.
    bool describe(const CEkString& idText, uint32_t flag, CEkString* path,
                  CEkString* effectName) const;

private:
    struct Entry {
        CEkString effectName;
        std::unordered_map<uint32_t, CEkString> paths;
    };
    // POSIX's read-write lock underneath, which ThreadSanitizer sees
    // through; readers share it, registration takes it alone.
    mutable std::shared_mutex m_lock;
    std::unordered_map<CEkUuid, Entry, SEkUuidHash> m_entries;
};
