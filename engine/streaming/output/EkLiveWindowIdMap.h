#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

class CEkLiveWindowContainer;

// The live-window-id map: written on the GUI thread under the write lock,
// read under the read lock by the threads that deliver frames, so that no
// container is deleted while one of them uses it. A container's own mutex
// is always taken after this lock.
class CEkLiveWindowIdMap {
public:
    using ReadLock = std::shared_lock<std::shared_mutex>;

    void insert(uint32_t id, CEkLiveWindowContainer* container)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        m_containers[id] = container;
    }
    void erase(uint32_t id)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        m_containers.erase(id);
    }
    void clear()
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        m_containers.clear();
    }

    ReadLock readLock() const { return ReadLock(m_lock); }
    // With the read lock held; null for an id without container.
    CEkLiveWindowContainer* find(uint32_t id) const
    {
        const auto found = m_containers.find(id);
        return found == m_containers.end() ? nullptr : found->second;
    }

private:
    mutable std::shared_mutex m_lock;
    std::unordered_map<uint32_t, CEkLiveWindowContainer*> m_containers;
};
