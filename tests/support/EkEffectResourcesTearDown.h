#pragma once

#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <initializer_list>

// Ends a render thread's effect resources the way the engine does on leaving
// it: the manager first (its cached frames go back to the allocators), then
// each allocator is shut down before its last reference goes, so that a GPU
// allocator's texture pool is emptied on the thread that owns the context.
// Call it once every effect and frame made from them has been released.
inline void EkTearDownEffectResources(IEkVideoEffectResourceManager* manager,
                                      std::initializer_list<IEkVideoFrameAllocator*> allocators)
{
    if (manager) {
        manager->Shutdown();
        manager->Release();
    }
    for (IEkVideoFrameAllocator* allocator : allocators)
        if (allocator) {
            allocator->Shutdown();
            allocator->Release();
        }
}
