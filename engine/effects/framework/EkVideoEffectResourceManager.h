#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <cstdint>
#include <memory>

class CEkCafAsyncCacheManager;
class CEkCommonGpuPrograms;
class CEkParallelRunner;
struct IEkVideoEffect;
struct IEkVideoFrameAllocator;

// {B24E151A-EAB7-4DC5-A71A-9C772CA07518}
constexpr SEkGuid EkIID_IEkVideoEffectResourceManager = {
    0xB24E151A, 0xEAB7, 0x4DC5, {0xA7, 0x1A, 0x9C, 0x77, 0x2C, 0xA0, 0x75, 0x18}};

// What one render thread shares with its video effects: the frame
// allocators, helper effects made on first request, the parallel runner of
// host effects and the common GPU programs. With its thread check on, the
// checked operations refuse any thread but the creator's with
// EkErrWrongThread (null, or nothing, where they answer no result); the
// host allocator and the common programs may be read from anywhere.
struct IEkVideoEffectResourceManager : IUnknown {
    // The allocator with a reference added; null (and EkOk) when there is none.
    virtual EkResult GetHostVideoFrameAllocator(IEkVideoFrameAllocator** allocator) = 0;
    virtual EkResult GetGpuVideoFrameAllocator(IEkVideoFrameAllocator** allocator) = 0;
    // The helper effects, with a reference added; a failed creation is
    // warned about, answered with its code, and tried again next time.
    virtual EkResult GetHostGpuCopierEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetHostCopierEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetGpuResizerEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetGpuTransform2DEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetSetAlphaEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetFastBlurEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetGaussianBlurEffect(IEkVideoEffect** effect) = 0;
    virtual EkResult GetGpuCompositorEffect(IEkVideoEffect** effect) = 0;
    // Owned by the manager (no reference); null when it cannot be started.
    virtual CEkParallelRunner* GetParallelRunner() = 0;
    // Owned by the manager; null until the CAF frame caches exist.
    virtual CEkCafAsyncCacheManager* GetCafCacheManager(bool create) = 0;
    virtual CEkCommonGpuPrograms* GetCommonGpuPrograms() = 0;
    // Lets every helper effect drop what it caches.
    virtual void ReleaseCachedResources() = 0;
    // Empties the manager on its render thread: allocators, helpers (after
    // their ReleaseRenderer), the runner and the common programs.
    virtual void Shutdown() = 0;

protected:
    ~IEkVideoEffectResourceManager() = default;
};

// The resource manager of one render thread. It takes no locks: with the
// thread check on it is bound to the thread that created it.
class CEkVideoEffectResourceManager : public CEkLightUnknown, public IEkVideoEffectResourceManager {
public:
    EK_DECLARE_IUNKNOWN

    // The helper effects, in the order they are released.
    enum Helper : int32_t {
        HostGpuCopier,
        HostCopier,
        GpuResizer,
        GpuTransform2D,
        SetAlpha,
        FastBlur,
        GaussianBlur,
        GpuCompositor,
        HelperCount
    };

    CEkVideoEffectResourceManager(IEkVideoFrameAllocator* hostAllocator,
                                  IEkVideoFrameAllocator* gpuAllocator, bool threadCheck);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    EkResult GetHostVideoFrameAllocator(IEkVideoFrameAllocator** allocator) override;
    EkResult GetGpuVideoFrameAllocator(IEkVideoFrameAllocator** allocator) override;
    EkResult GetHostGpuCopierEffect(IEkVideoEffect** effect) override;
    EkResult GetHostCopierEffect(IEkVideoEffect** effect) override;
    EkResult GetGpuResizerEffect(IEkVideoEffect** effect) override;
    EkResult GetGpuTransform2DEffect(IEkVideoEffect** effect) override;
    EkResult GetSetAlphaEffect(IEkVideoEffect** effect) override;
    EkResult GetFastBlurEffect(IEkVideoEffect** effect) override;
    EkResult GetGaussianBlurEffect(IEkVideoEffect** effect) override;
    EkResult GetGpuCompositorEffect(IEkVideoEffect** effect) override;
    CEkParallelRunner* GetParallelRunner() override;
    CEkCafAsyncCacheManager* GetCafCacheManager(bool create) override;
    CEkCommonGpuPrograms* GetCommonGpuPrograms() override { return m_commonPrograms.get(); }
    void ReleaseCachedResources() override;
    void Shutdown() override;

private:
    ~CEkVideoEffectResourceManager() override;

    // Logs and answers false on a foreign thread while the check is on.
    bool isCallerThreadAllowed() const;
    EkResult getHelper(Helper helper, IEkVideoEffect** effect);

    bool m_threadCheck;
    uint64_t m_creatorThread;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
    std::unique_ptr<CEkCommonGpuPrograms> m_commonPrograms;
    IEkVideoEffect* m_helpers[HelperCount] = {};
    std::unique_ptr<CEkParallelRunner> m_parallelRunner;
};

// A new manager (count 1) holding the allocators given (either may be null),
// bound to the calling thread when `threadCheck` is set. EkErrNullPointer for
// a null out pointer.
EkResult CreateVideoEffectResourceManager(IEkVideoFrameAllocator* hostAllocator,
                                          IEkVideoFrameAllocator* gpuAllocator, bool threadCheck,
                                          IEkVideoEffectResourceManager** manager);
