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
