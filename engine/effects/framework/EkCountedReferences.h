#pragma once

#include "engine/core/EkResult.h"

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

// Releases the reference it holds when it goes, unless taken away first.
template <typename Interface>
struct SEkReleaser {
    Interface* object = nullptr;
    SEkReleaser() = default;
    SEkReleaser(const SEkReleaser&) = delete;
    SEkReleaser& operator=(const SEkReleaser&) = delete;
    ~SEkReleaser()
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
};
