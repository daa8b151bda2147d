#pragma once

#include "engine/core/text/EkVarLengthArray.h"

#include <cstdint>
#include <cstring>

// The sorted, distinct section boundaries of a sweep. Up to 256 values live
// inline, so a sweep of an ordinary timeline never reaches the heap. Kept in
// descending order: the sweep takes the smallest values from the back.
class CEkSectionBoundarySet {
public:
    int size() const { return m_values.size(); }
    int64_t smallest() const { return m_values[m_values.size() - 1]; }
    int64_t secondSmallest() const { return m_values[m_values.size() - 2]; }
    void removeSmallest() { m_values.resize(m_values.size() - 1); }

    void insert(int64_t value)
    {
        int low = 0, high = m_values.size();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (m_values[middle] > value)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < m_values.size() && m_values[low] == value)
            return;
        const int count = m_values.size();
        if (count == m_values.capacity())
            m_values.realloc(count, count * 2);
        m_values.resize(count + 1);
        std::memmove(m_values.data() + low + 1, m_values.data() + low,
                     sizeof(int64_t) * size_t(count - low));
        m_values[low] = value;
    }

private:
    CEkVarLengthArray<int64_t, 256> m_values;
};
