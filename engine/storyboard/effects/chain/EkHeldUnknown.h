#pragma once

#include <utility>

// One reference to a counted engine object (AddRef/Release) held for a
// scope, filled through out parameters and dropped at the end.
template <typename T>
class CEkHeldUnknown {
public:
    CEkHeldUnknown() = default;
    CEkHeldUnknown(const CEkHeldUnknown&) = delete;
    CEkHeldUnknown& operator=(const CEkHeldUnknown&) = delete;
    ~CEkHeldUnknown() { reset(); }

    // Shares `object`: adds a reference.
    static void share(T* object, CEkHeldUnknown& holder)
    {
        if (object)
            object->AddRef();
        holder.reset(object);
    }
    // Drops the object held and hands out the slot for an out parameter.
    T** out()
    {
        reset();
        return &m_object;
    }
    // Takes over the reference the caller owned, dropping the one held.
    void reset(T* adopted = nullptr)
    {
        if (T* old = std::exchange(m_object, adopted))
            old->Release();
    }
    // Gives the reference to the caller; the holder becomes empty.
    T* take() { return std::exchange(m_object, nullptr); }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
