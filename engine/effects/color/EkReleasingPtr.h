#pragma once

#include <memory>

// Drops one counted reference when the holder goes: for frames, allocators
// and effects handed out with a reference for the length of one render.
struct SEkReleaseReference {
    template <typename Interface>
    void operator()(Interface* object) const
    {
        object->Release();
    }
};
template <typename Interface>
using EkReleasingPtr = std::unique_ptr<Interface, SEkReleaseReference>;
