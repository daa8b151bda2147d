#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

struct IEkEffectDescriptor;

// {EF660181-5A29-4618-BBB1-8A5724C74565}
constexpr SEkGuid EkIID_IEkEffectContext = {
    0xEF660181, 0x5A29, 0x4618, {0xBB, 0xB1, 0x8A, 0x57, 0x24, 0xC7, 0x45, 0x65}};

// The state one use of an effect keeps across renders (parsed descriptions,
// frame histories, caches), created by the effect's descriptor.
struct IEkEffectContext : IUnknown {
    // The descriptor with a reference added (null when there is none).
    virtual EkResult GetDescriptor(IEkEffectDescriptor** descriptor) = 0;
    // Whether the context may keep data in its descriptor, shared with the
    // other shared contexts of that descriptor.
    virtual bool IsShared() = 0;
    virtual void ResetState() = 0;
    // Frees what the context built on its render thread; runs once.
    virtual void ReleaseResources() = 0;
    virtual void ClearCachedResources() = 0;

protected:
    ~IEkEffectContext() = default;
};
