#pragma once

// One counted reference (addRef/release) held for as long as the holder
// lives; copies take a reference of their own.
template <typename T>
class CEkCountedPtr {
public:
    CEkCountedPtr() = default;
    // Takes over a reference the caller already owns.
    static CEkCountedPtr adopt(T* object)
    {
        CEkCountedPtr holder;
        holder.m_object = object;
        return holder;
    }
    // Adds a reference of its own.
    static CEkCountedPtr share(T* object)
    {
        if (object)
            object->addRef();
        return adopt(object);
    }
    CEkCountedPtr(const CEkCountedPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->addRef();
    }
    CEkCountedPtr(CEkCountedPtr&& other) noexcept : m_object(other.m_object)
    {
        other.m_object = nullptr;
    }
    CEkCountedPtr& operator=(CEkCountedPtr other) noexcept
    {
        T* held = m_object;
        m_object = other.m_object;
        other.m_object = held;
        return *this;
    }
    ~CEkCountedPtr()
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
