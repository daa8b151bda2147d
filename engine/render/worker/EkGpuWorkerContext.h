#pragma once

#include <cstdint>
#include <memory>

class CXraContext;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrameAllocator;
struct SXraOglContextInitParams;

// The per-thread resources of a rendering thread (video source, video
// processor, file writer): its engine GL context made current, a render
// context over it, host and GPU frame allocators and the effect resource
// manager its effects draw from. Initialised on the thread at its start and
// released on the same thread before it ends; every part refuses other
// threads.
class CEkGpuWorkerContext {
public:
    CEkGpuWorkerContext() = default;
    // release(); on the owning thread.
    ~CEkGpuWorkerContext();
    CEkGpuWorkerContext(const CEkGpuWorkerContext&) = delete;
    CEkGpuWorkerContext& operator=(const CEkGpuWorkerContext&) = delete;

    // A texture pool limit of 0 makes a host-only worker: no GL context, no
    // render context, no GPU allocator, and `params` is not read. Otherwise
    // `params` is required and carries the device and the engine GL context;
    // without a GL context one is made on this thread and stored in
    // `params`, whose holder then owns it. The GL context is never deleted
    // here. A second init releases what the first made. False after a
    // failure leaves nothing made.
    bool init(SXraOglContextInitParams* params, uint64_t texturePoolLimit, bool poolFlag);
    // Empties everything in order (manager, host allocator, GPU allocator,
    // render context); harmless when nothing is held.
    void release();

    bool isInitialized() const { return m_resourceManager != nullptr; }
    // Lets the helper effects and the allocators drop what they cache.
    void trimCaches();

    // Held by the worker: no reference for the caller; null until init.
    CXraContext* renderContext() const { return m_renderContext.get(); }
    IEkVideoFrameAllocator* hostAllocator() const { return m_hostAllocator; }
    IEkVideoFrameAllocator* gpuAllocator() const { return m_gpuAllocator; }
    IEkVideoEffectResourceManager* resourceManager() const { return m_resourceManager; }

private:
    // The GL part of init: the engine context current and a render context
    // over it.
    bool initRenderContext(SXraOglContextInitParams* params);
    bool initAllocatorsAndManager(uint64_t texturePoolLimit, bool poolFlag);

    std::unique_ptr<CXraContext> m_renderContext;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* m_resourceManager = nullptr;
};
