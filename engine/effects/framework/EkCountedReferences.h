#pragma once

#include "engine/core/kernel/EkResult.h"

// Swaps a counted reference, the new one taken before the old one goes.
template <typename Interface>
void EkAssignCounted(Interface** slot, Interface* object)
{
    if (object)
        object->AddRef();
    if (*slot)
        (*slot)->Release();
    *slot = object;
}

// Hands out a held object with a reference added; EkErrNullPointer for a
// null out pointer.
template <typename Interface>
EkResult EkHandOutCounted(Interface* object, Interface** out)
{
    if (!out)
        return EkErrNullPointer;
    *out = object;
    if (object)
        object->AddRef();
    return EkOk;
}

// Owns one counted reference, released when the holder goes unless taken.
template <typename Interface>
struct SEkCountedHolder {
    SEkCountedHolder() = default;
    SEkCountedHolder(const SEkCountedHolder&) = delete;
    SEkCountedHolder& operator=(const SEkCountedHolder&) = delete;
    ~SEkCountedHolder()
    {
        if (object)
            object->Release();
    }
    Interface* take()
    {
        Interface* taken = object;
        object = nullptr;
        return taken;
    }

    Interface* object = nullptr;
};
