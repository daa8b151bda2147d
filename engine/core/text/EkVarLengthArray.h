/*
 * Keeps a growable array whose m_data points either at the inline storage or at a malloc block. A
 * capacity equal to Prealloc means inline, a larger one means heap, and the destructor frees on
 * that basis. Both resize and append go through realloc when they outgrow the capacity.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/core/text/EkArrayData.h"

// An array with inline storage for Prealloc elements, for temporary
// conversion buffers: it reaches the heap only beyond that count.
template <typename T, int Prealloc>
class CEkVarLengthArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memcpy");
    static_assert(Prealloc > 0);

public:
    explicit CEkVarLengthArray(int size = 0) { resize(size); }
    // m_data may point into the object itself, so a member-wise copy would refer to the other
    // object's storage or free its block twice.
    CEkVarLengthArray(const CEkVarLengthArray&) = delete;
    CEkVarLengthArray& operator=(const CEkVarLengthArray&) = delete;
    ~CEkVarLengthArray()
    {
        if (m_data != m_inline)
            std::free(m_data);
    }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    // Growth is to the exact size, new elements are left uninitialised, and a negative size counts
    // as 0. Shrinking keeps the capacity.
    void resize(int size)
    {
        if (size > m_capacity)
            realloc(size, size);
        else
            m_size = size < 0 ? 0 : size;
    }

    void append(const T* elements, int count)
    {
        const int oldSize = m_size;
        // Doubling leaves room for later appends: with capacity 256, adding 60 elements to 200
        // asks for 520.
        if (oldSize + count > m_capacity)
            realloc(oldSize, (oldSize + count) * 2);
        std::memcpy(m_data + oldSize, elements, sizeof(T) * size_t(count));
        m_size = oldSize + count;
    }

    // A capacity above Prealloc lives in a heap block, one up to it inline.
    void realloc(int size, int capacity)
    {
        // Small requests are raised to Prealloc, which also moves a heap array back inline. The
        // capacity must be at least the size asked for.
        if (capacity < Prealloc)
            capacity = Prealloc;
        if (capacity != m_capacity) {
            T* old = m_data;
            T* fresh = m_inline;
            if (capacity > Prealloc) {
                fresh = static_cast<T*>(std::malloc(sizeof(T) * size_t(capacity)));
                if (!fresh)
                    EkArrayAllocationFailure("CEkVarLengthArray::realloc");
            }
            // Shrinking copies only what fits the new size; growing copies only the elements that
            // exist.
            const int kept = m_size < size ? m_size : size;
            if (fresh != old)
                std::memmove(fresh, old, sizeof(T) * size_t(kept));
            if (old != m_inline)
                std::free(old);
            m_data = fresh;
            m_capacity = capacity;
        }
        m_size = size;
    }

private:
    int m_capacity = Prealloc;
    int m_size = 0;
    T* m_data = m_inline;
    T m_inline[Prealloc];
};
