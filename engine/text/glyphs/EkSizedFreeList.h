#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

// Objects of exact pixel sizes kept for reuse, within a byte budget. A call
// (startCall) lets go of whatever sat unused through the whole call before
// it, so sizes that stop coming back do not stay.
template <typename T>
class CEkSizedFreeList {
public:
    explicit CEkSizedFreeList(size_t budgetBytes) : m_budget(budgetBytes) {}

    void startCall()
    {
        ++m_call;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it->second.call + 1 < m_call) {
                m_bytes -= it->second.bytes;
                it = m_items.erase(it);
            }
            else
                ++it;
        }
    }

    // Moves a kept object of that size into `out`; false when none is kept.
    bool take(int32_t width, int32_t height, T& out)
    {
        const auto it = m_items.find({width, height});
        if (it == m_items.end())
            return false;
        out = std::move(it->second.item);
        m_bytes -= it->second.bytes;
        m_items.erase(it);
        return true;
    }

    // Keeps the object unless it would pass the budget (it is then dropped).
    void give(int32_t width, int32_t height, size_t bytes, T item)
    {
        if (m_bytes + bytes > m_budget)
            return;
        m_bytes += bytes;
        m_items.emplace(std::make_pair(width, height), Entry{std::move(item), bytes, m_call});
    }

private:
    struct Entry {
        T item;
        size_t bytes;
        uint64_t call;
    };

    std::multimap<std::pair<int32_t, int32_t>, Entry> m_items;
    size_t m_budget;
    size_t m_bytes = 0;
    uint64_t m_call = 0;
};
