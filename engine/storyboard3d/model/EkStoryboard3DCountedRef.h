#pragma once

#include <utility>

// Holds one counted reference to an engine object (addRef/release), so that
// a model keeps the parameter infos of its update alive and drops them on
// the next update or its own destruction.
template <class T>
class CEkStoryboard3DCountedRef {
public:
    CEkStoryboard3DCountedRef() = default;
    ~CEkStoryboard3DCountedRef() { reset(nullptr); }
    CEkStoryboard3DCountedRef(const CEkStoryboard3DCountedRef&) = delete;
    CEkStoryboard3DCountedRef& operator=(const CEkStoryboard3DCountedRef&) = delete;

    // Takes a reference to `object` (which may be null) and drops the old one.
    void reset(T* object)
    {
        if (object)
            object->addRef();
        T* old = std::exchange(m_object, object);
        if (old)
            old->release();
    }
    T* get() const { return m_object; }

private:
    T* m_object = nullptr;
};
