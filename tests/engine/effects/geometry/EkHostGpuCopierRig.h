/*
 * Builds the allocators, the resource manager and the copier in order, going on only while each
 * step succeeds, and owns every frame it hands out. A failed step leaves the copier null, so test
 * the rig as a bool before calling copy. Destruction runs the other way: frames, copier, then
 * manager and allocators.
 */
#pragma once

// "host_gpu_copier" of a resource manager with host and GPU frame allocators,
// on the render context current on the calling thread. The frames it makes
// are released with it.
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkEffectResourcesTearDown.h"

#include <vector>

class CEkHostGpuCopierRig {
public:
    explicit CEkHostGpuCopierRig(uint64_t gpuPoolBytes)
    {
        EkRegisterGeometryEffectsOnce();
        if (EkSucceeded(EkCreateHostVideoFrameAllocator(0, &hostAllocator)) &&
            EkSucceeded(EkCreateGpuVideoFrameAllocator(gpuPoolBytes, false, true, &gpuAllocator)) &&
            EkSucceeded(
                CreateVideoEffectResourceManager(hostAllocator, gpuAllocator, true, &manager)))
            manager->GetHostGpuCopierEffect(&copier);
    }
    ~CEkHostGpuCopierRig()
    {
        // Frames are released before the allocators that made them are torn down.
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        if (copier)
            copier->Release();
        EkTearDownEffectResources(manager, {hostAllocator, gpuAllocator});
    }
    // A copy would release the same frames and copier a second time.
    CEkHostGpuCopierRig(const CEkHostGpuCopierRig&) = delete;
    CEkHostGpuCopierRig& operator=(const CEkHostGpuCopierRig&) = delete;

    explicit operator bool() const { return copier != nullptr; }

    // A frame of the allocator, or null.
    IEkVideoFrame* frame(IEkVideoFrameAllocator* allocator, int32_t format, int32_t width,
                         int32_t height, int32_t rotation = 0)
    {
        IEkVideoFrame* made = nullptr;
        if (EkFailed(allocator->AllocateVideoFrame(format, {width, height, 0, 0}, {1, 1}, {1, 1},
                                                   rotation, &made)))
            return nullptr;
        // Recorded for release in the destructor, so callers must not release the frame
        // themselves. A failed allocation returns before this and records nothing.
        m_frames.push_back(made);
        return made;
    }

    EkResult copy(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        // Renders one input without settings; a test that needs a gain calls Render on the copier
        // itself.
        return copier->Render(&input, 1, output, nullptr, nullptr, 0);
    }

    // Owned by the rig and public for direct use; whoever copies these pointers must drop them
    // before the rig goes.
    IEkVideoFrameAllocator* hostAllocator = nullptr;
    IEkVideoFrameAllocator* gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoEffect* copier = nullptr;

private:
    std::vector<IEkVideoFrame*> m_frames;
};
