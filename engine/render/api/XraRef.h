#pragma once

#include <utility>

// An owning handle of one reference to a counted render object. Assigning a
// new value takes its reference first and drops the old one afterwards, so
// assigning an object to a handle that already holds it is safe.
template <typename T>
class CXraRef {
public:
    CXraRef() = default;
    // Shares `object`: adds a reference.
    explicit CXraRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    // Takes over the reference the caller owned.
    static CXraRef Adopt(T* object)
    {
        CXraRef ref;
        ref.m_object = object;
        return ref;
    }
    CXraRef(const CXraRef& other) : CXraRef(other.m_object) {}
    CXraRef(CXraRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CXraRef& operator=(const CXraRef& other)
    {
        Reset(other.m_object);
        return *this;
    }
    CXraRef& operator=(CXraRef&& other) noexcept
    {
        CXraRef moved(std::move(other));
        std::swap(m_object, moved.m_object);
        return *this;
    }
    ~CXraRef()
    {
        if (m_object)
            m_object->release();
    }

    // Shares `object` in place of the current value.
    void Reset(T* object = nullptr)
    {
        if (object)
            object->addRef();
        if (T* old = std::exchange(m_object, object))
            old->release();
    }
    // Gives the reference to the caller; the handle becomes empty.
    T* Take() { return std::exchange(m_object, nullptr); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const T* object) const { return m_object == object; }
    bool operator!=(const T* object) const { return m_object != object; }

private:
    T* m_object = nullptr;
};
