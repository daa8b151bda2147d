#pragma once

#include <utility>

// One counted reference to a reader-like object (AddRef/Release), dropped
// when the holder goes.
template <typename T>
class CEkUnknownRef {
public:
    CEkUnknownRef() = default;
    // Shares `object`: adds a reference.
    explicit CEkUnknownRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    CEkUnknownRef(const CEkUnknownRef& other) : CEkUnknownRef(other.m_object) {}
    CEkUnknownRef(CEkUnknownRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    CEkUnknownRef& operator=(CEkUnknownRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~CEkUnknownRef() { reset(); }

    // Takes over the reference the caller owned.
    static CEkUnknownRef adopt(T* object)
    {
        CEkUnknownRef ref;
        ref.m_object = object;
        return ref;
    }
    void reset()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->Release();
    }
    // Drops the object held and hands out the slot for an out parameter.
    T** receive()
    {
        reset();
        return &m_object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
