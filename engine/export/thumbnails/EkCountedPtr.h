#pragma once

#include <memory>

// Holders of one reference: EkCountedPtr for engine objects counted with
// addRef/release, EkUnknownPtr for interfaces counted with AddRef/Release.
struct EkReleaseCounted {
    template <class T>
    void operator()(T* object) const
    {
        object->release();
    }
};
struct EkReleaseUnknown {
    template <class T>
    void operator()(T* object) const
    {
        object->Release();
    }
};
template <class T>
using EkCountedPtr = std::unique_ptr<T, EkReleaseCounted>;
template <class T>
using EkUnknownPtr = std::unique_ptr<T, EkReleaseUnknown>;

// A holder of a new reference to object (null stays null).
template <class T>
EkCountedPtr<T> EkRetainCounted(T* object)
{
    if (object)
        object->addRef();
    return EkCountedPtr<T>(object);
}
