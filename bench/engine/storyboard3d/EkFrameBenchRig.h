/*
 * Sets up a GL context, allocators, an effect resource manager and two equal GPU frames in one
 * constructor, and releases them in the destructor. A benchmark checks ready(), draws into output
 * and calls finish(), so that the GPU work of a frame is charged to its own iteration. Without a
 * context the pointers stay null, ready() is false and the destructor has nothing to release.
 */
#pragma once

// Frames of 1280 x 720 on a llvmpipe render thread for the 3D benchmarks,
// with the built-in effects registered and the copy that frame costs are
// measured against.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <benchmark/benchmark.h>

// A render thread with the effects registered, frames of 1280 x 720, and a
// one-texel read that waits for the GPU's work.
struct SEkFrameBenchRig {
    // The first member, so it is destroyed last, after the destructor has released the frames, the
    // manager and the allocators.
    XraOglTestContext gl{EkOpenGLCoreProfile};
    IEkVideoFrameAllocator* hostAllocator = nullptr;
    IEkVideoFrameAllocator* gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    SEkFrameBenchRig()
    {
        // Registration happens once per process, however many rigs are built.
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(),
                                           EkBuiltinGeometryEffectRows(),
                                           EkBuiltinStoryboard3DEffectRows()});
            return true;
        }();
        (void)registered;
        if (!gl)
            return;
        EkCreateHostVideoFrameAllocator(0, &hostAllocator);
        EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &gpuAllocator);
        CreateVideoEffectResourceManager(hostAllocator, gpuAllocator, true, &manager);
        gpuAllocator->AllocateVideoFrame(12, {1280, 720, 0, 0}, {1, 1}, {1, 1}, 0, &input);
        gpuAllocator->AllocateVideoFrame(12, {1280, 720, 0, 0}, {1, 1}, {1, 1}, 0, &output);
    }
    ~SEkFrameBenchRig()
    {
        // The frames go first, then the manager, then the allocators that the frames came from and
        // the manager was created with.
        for (IEkVideoFrame* frame : {input, output})
            if (frame)
                frame->Release();
        if (manager) {
            manager->Shutdown();
            manager->Release();
        }
        for (IEkVideoFrameAllocator* allocator : {hostAllocator, gpuAllocator})
            if (allocator) {
                allocator->Shutdown();
                allocator->Release();
            }
    }
    // finish() uses output without checking it, so it may be called only when this is true.
    bool ready() const { return manager && input && output; }
    void finish() { finish(output->GetTexture()); }
    void finish(CXraTexture* texture)
    {
        uint8_t texel[4];
        // Reading 1 x 1 brings back 4 bytes instead of the 3,686,400 of a full frame, so the wait
        // adds little of its own.
        gl->DownloadTexture(texture, texel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(texel);
    }
};

// The baseline: one full-frame EkCopyGpuVideoFrame a frame.
inline void EkRunFullFrameCopyBench(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    for (auto _ : state) {
        EkCopyGpuVideoFrame(rig.input, rig.output, rig.manager);
        rig.finish();
    }
}
