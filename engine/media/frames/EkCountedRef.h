#pragma once

#include <utility>

// Holds one reference of an intrusively counted engine object
// (CEkRefCountedObjBase and the like) and drops it on destruction.
template <typename T>
class CEkCountedRef {
public:
    CEkCountedRef() = default;
    // Adopts a reference the caller already holds.
    static CEkCountedRef adopt(T* object)
    {
        CEkCountedRef ref;
        ref.m_object = object;
        return ref;
    }
    // Takes a reference of its own.
    explicit CEkCountedRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    CEkCountedRef(const CEkCountedRef& other) : CEkCountedRef(other.m_object) {}
    CEkCountedRef(CEkCountedRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    CEkCountedRef& operator=(CEkCountedRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~CEkCountedRef()
    {
        if (m_object)
            m_object->release();
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
