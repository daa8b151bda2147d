#pragma once

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

// Parsed scene objects shared by key (a description file path or a
// description text) with a use count. The first user parses and adds; later
// users acquire; every user puts its use back, and the last put deletes the
// object. Only the maps are locked: the objects themselves are shared
// read-only.
template <class T>
class CEkStoryboardObjectRegistry {
public:
    CEkStoryboardObjectRegistry() = default;
    CEkStoryboardObjectRegistry(const CEkStoryboardObjectRegistry&) = delete;
    CEkStoryboardObjectRegistry& operator=(const CEkStoryboardObjectRegistry&) = delete;

    ~CEkStoryboardObjectRegistry()
    {
        if (!m_byKey.empty())
            ekCritical() << int(m_byKey.size()) << " object(s) have not been destroyed yet!!!";
        for (auto& entry : m_byKey)
            delete entry.second.object;
        m_byKey.clear();
        m_byObject.clear();
    }

    // The object of key with one more use, or null.
    T* acquire(const CEkString& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_byKey.find(key);
        if (found == m_byKey.end())
            return nullptr;
        ++found->second.useCount;
        return found->second.object;
    }

    // Enters a newly parsed object with one use. Refused (false, logged,
    // the caller keeps its object) for a null object, a key already
    // present or an object already entered.
    bool add(const CEkString& key, T* object)
    {
        if (!object) {
            ekCritical("Try to add a null object!");
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_byKey.count(key)) {
            ekCritical("Try to add an object whose key already existed!");
            return false;
        }
        if (m_byObject.count(object)) {
            ekCritical("Try to add an object which already existed!");
            return false;
        }
        m_byKey.emplace(key, SEntry{object, 1});
        m_byObject.emplace(object, key);
        return true;
    }

    // The registered object of key with one more use: object itself when
    // it could be entered, otherwise the object another user entered under
    // the same key first, and object is deleted. Null for a null object and
    // for one already entered under another key (that one stays the
    // registry's). One lock for the whole step: a put of the same key by
    // another thread cannot slip between the refused add and the acquire.
    T* addOrAcquire(const CEkString& key, T* object)
    {
        if (!object) {
            ekCritical("Try to add a null object!");
            return nullptr;
        }
        T* registered = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_byKey.find(key);
            if (found == m_byKey.end()) {
                if (m_byObject.count(object)) {
                    ekCritical("Try to add an object which already existed!");
                    return nullptr;
                }
                m_byKey.emplace(key, SEntry{object, 1});
                m_byObject.emplace(object, key);
                return object;
            }
            ++found->second.useCount;
            registered = found->second.object;
        }
        if (registered != object)
            delete object;
        return registered;
    }

    // Gives one use back; the last one deletes the object.
    void put(T* object)
    {
        if (!object) {
            ekCritical("Try to put null object!!!");
            return;
        }
        T* doomed = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto key = m_byObject.find(object);
            if (key == m_byObject.end()) {
                ekCritical("Invalid object!!!");
                return;
            }
            const auto entry = m_byKey.find(key->second);
            if (entry == m_byKey.end()) {
                ekCritical("Invalid key!!!");
                return;
            }
            // Only the use that brings the count from 1 to 0 deletes.
            if (--entry->second.useCount != 0)
                return;
            doomed = entry->second.object;
            m_byKey.erase(entry);
            m_byObject.erase(key);
        }
        delete doomed;
    }

    int32_t useCount(const CEkString& key) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_byKey.find(key);
        return found == m_byKey.end() ? 0 : found->second.useCount;
    }
    int size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_byKey.size());
    }

private:
    struct SEntry {
        T* object;
        int32_t useCount;
    };

    std::unordered_map<CEkString, SEntry, SEkStoryboardNameHash> m_byKey;
    std::unordered_map<const T*, CEkString> m_byObject;
    mutable std::mutex m_mutex;
};
