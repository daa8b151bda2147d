#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_set>

// A set of borrowed pointers that several threads change: contexts of a
// device, resources and fences of a context.
template <typename T>
class CXraLockedSet {
public:
    void Insert(T* item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.insert(item);
    }
    void Erase(T* item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.erase(item);
    }
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }
    // Hands every member to `visit` under the lock and empties the set; gives
    // the number of members.
    template <typename Visit>
    size_t TakeAll(Visit visit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t count = m_items.size();
        for (T* item : m_items)
            visit(item);
        m_items.clear();
        return count;
    }

private:
    std::mutex m_mutex;
    std::unordered_set<T*> m_items;
};
