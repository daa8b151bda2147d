#pragma once

#include <utility>

// One reference to a counted engine object (addRef/release), copied by
// taking another reference.
template <class T>
class CEkCountedRef {
public:
    CEkCountedRef() = default;
    // Adopts the reference the caller holds.
    explicit CEkCountedRef(T* adopted) : m_object(adopted) {}
    CEkCountedRef(const CEkCountedRef& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->addRef();
    }
    CEkCountedRef(CEkCountedRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    CEkCountedRef& operator=(CEkCountedRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~CEkCountedRef() { reset(); }

    void reset()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->release();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
