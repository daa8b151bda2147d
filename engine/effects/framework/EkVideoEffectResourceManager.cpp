/*
 * Gives the effects of a render thread the tools they share: frame allocators, helper effects and
 * a parallel runner. Helpers and runner are made on first request and then kept, the helper
 * getters all going through getHelper. When the thread check is on, guarded methods refuse calls
 * from any thread but the one that constructed the manager. Shutdown gives everything up while
 * references to the manager may still exist, and the destructor drops whatever is left.
 */
#include "engine/effects/framework/EkVideoEffectResourceManager.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

constexpr uint32_t kRunnerStackSize = 0x20000;

struct SHelperRow {
    const char* name;
    const char* failure;
};

// Indexed by the Helper enum, so the rows must stand in its order. A new enumerator without a row
// would still compile and leave null strings in the table.
constexpr SHelperRow kHelperRows[CEkVideoEffectResourceManager::HelperCount] = {
    {"host_gpu_copier", "Failed to create host/gpu copier effect!"},
    {"host_copier", "Failed to create host copier effect!"},
    {"gpu_resizer", "Failed to create GPU resizer effect!"},
    {"gpu_transform2d", "Failed to create GPU transform 2D effect!"},
    {"set alpha", "Failed to create Set Alpha effect!"},
    {"fast blur", "Failed to create fast blur effect!"},
    {"gaussian blur", "Failed to create gaussian blur effect!"},
    {"gpu_compositor", "Failed to create GPU compositor effect!"},
};

} // namespace

EkResult CreateVideoEffectResourceManager(IEkVideoFrameAllocator* hostAllocator,
                                          IEkVideoFrameAllocator* gpuAllocator, bool threadCheck,
                                          IEkVideoEffectResourceManager** manager)
{
    if (!manager)
        return EkErrNullPointer;
    *manager = new CEkVideoEffectResourceManager(hostAllocator, gpuAllocator, threadCheck);
    return EkOk;
}

// The constructing thread is recorded as the allowed one, so with the check on, the manager has to
// be made on the thread that will use it.
CEkVideoEffectResourceManager::CEkVideoEffectResourceManager(IEkVideoFrameAllocator* hostAllocator,
                                                             IEkVideoFrameAllocator* gpuAllocator,
                                                             bool threadCheck)
    : m_threadCheck(threadCheck), m_creatorThread(EkCurrentThreadId()),
      m_commonPrograms(std::make_unique<CEkCommonGpuPrograms>())
{
    EkAssignCounted(&m_hostAllocator, hostAllocator);
    EkAssignCounted(&m_gpuAllocator, gpuAllocator);
}

CEkVideoEffectResourceManager::~CEkVideoEffectResourceManager()
{
    // Helpers go first, while the common programs and allocators are still in place. After
    // Shutdown the slots are already null and nothing is left to drop.
    for (IEkVideoEffect*& helper : m_helpers)
        EkAssignCounted<IEkVideoEffect>(&helper, nullptr);
    m_commonPrograms.reset();
    EkAssignCounted<IEkVideoFrameAllocator>(&m_gpuAllocator, nullptr);
    EkAssignCounted<IEkVideoFrameAllocator>(&m_hostAllocator, nullptr);
}

EkResult CEkVideoEffectResourceManager::NonDelegatingQueryInterface(const SEkGuid& iid,
                                                                    void** object)
{
    if (iid == EkIID_IEkVideoEffectResourceManager)
        return EkGetInterface(static_cast<IEkVideoEffectResourceManager*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

bool CEkVideoEffectResourceManager::isCallerThreadAllowed() const
{
    if (!m_threadCheck || EkCurrentThreadId() == m_creatorThread)
        return true;
    ekCritical("Calling method of video effect resource manager from a wrong thread!");
    return false;
}

EkResult
CEkVideoEffectResourceManager::GetHostVideoFrameAllocator(IEkVideoFrameAllocator** allocator)
{
    // The only getter without the thread check, so the host allocator can be asked for from other
    // threads too. Such a call must not overlap Shutdown, which clears the pointer without a lock.
    return EkHandOutCounted(m_hostAllocator, allocator);
}

EkResult
CEkVideoEffectResourceManager::GetGpuVideoFrameAllocator(IEkVideoFrameAllocator** allocator)
{
    if (!isCallerThreadAllowed())
        return EkErrWrongThread;
    return EkHandOutCounted(m_gpuAllocator, allocator);
}

EkResult CEkVideoEffectResourceManager::getHelper(Helper helper, IEkVideoEffect** effect)
{
    if (!isCallerThreadAllowed())
        return EkErrWrongThread;
    if (!effect)
        return EkErrNullPointer;
    // Created once, with this manager as its own, and kept in its slot for later requests.
    // Shutdown empties the slots, so a request after it would create the helper anew.
    if (!m_helpers[helper]) {
        const EkResult result =
            EkCreateVideoEffect(kHelperRows[helper].name, this, m_threadCheck, &m_helpers[helper]);
        if (EkFailed(result)) {
            // The slot must be null after a failure: the next request then tries again instead of
            // handing out a leftover pointer.
            m_helpers[helper] = nullptr;
            ekWarning("%s", kHelperRows[helper].failure);
            return result;
        }
    }
    return EkHandOutCounted(m_helpers[helper], effect);
}

EkResult CEkVideoEffectResourceManager::GetHostGpuCopierEffect(IEkVideoEffect** effect)
{
    return getHelper(HostGpuCopier, effect);
}

EkResult CEkVideoEffectResourceManager::GetHostCopierEffect(IEkVideoEffect** effect)
{
    return getHelper(HostCopier, effect);
}

EkResult CEkVideoEffectResourceManager::GetGpuResizerEffect(IEkVideoEffect** effect)
{
    return getHelper(GpuResizer, effect);
}

EkResult CEkVideoEffectResourceManager::GetGpuTransform2DEffect(IEkVideoEffect** effect)
{
    return getHelper(GpuTransform2D, effect);
}

EkResult CEkVideoEffectResourceManager::GetSetAlphaEffect(IEkVideoEffect** effect)
{
    return getHelper(SetAlpha, effect);
}

EkResult CEkVideoEffectResourceManager::GetFastBlurEffect(IEkVideoEffect** effect)
{
    return getHelper(FastBlur, effect);
}

EkResult CEkVideoEffectResourceManager::GetGaussianBlurEffect(IEkVideoEffect** effect)
{
    return getHelper(GaussianBlur, effect);
}

EkResult CEkVideoEffectResourceManager::GetGpuCompositorEffect(IEkVideoEffect** effect)
{
    return getHelper(GpuCompositor, effect);
}

// The runner stays owned by the manager and the pointer is good only until Shutdown. Callers must
// handle null, which they get on a wrong thread or when the startup fails.
CEkParallelRunner* CEkVideoEffectResourceManager::GetParallelRunner()
{
    if (!isCallerThreadAllowed())
        return nullptr;
    if (m_parallelRunner)
        return m_parallelRunner.get();
    // Held locally until it has started, so a failed startup destroys it and the next call begins
    // afresh.
    auto runner = std::make_unique<CEkParallelRunner>();
    if (!runner->startup(EkGetIdealThreadCount(), kRunnerStackSize, EkInheritPriority)) {
        ekCritical("Failed to startup parallel runner!");
        return nullptr;
    }
    ekDebug("Parallel runner with %d threads has been created.", runner->threadCount());
    m_parallelRunner = std::move(runner);
    return m_parallelRunner.get();
}

CEkCafAsyncCacheManager* CEkVideoEffectResourceManager::GetCafCacheManager(bool)
{
    // The manager keeps no CAF frame cache yet: there is none to hand out.
    if (!isCallerThreadAllowed())
        return nullptr;
    return nullptr;
}

// The helpers stay in their slots and remain usable; only what they have cached goes.
void CEkVideoEffectResourceManager::ReleaseCachedResources()
{
    if (!isCallerThreadAllowed())
        return;
    for (IEkVideoEffect* helper : m_helpers)
        if (helper)
            helper->ReleaseCachedResources();
}

// Does nothing on a wrong thread, leaving all resources held. A second call is harmless, since
// every member is already null by then.
void CEkVideoEffectResourceManager::Shutdown()
{
    if (!isCallerThreadAllowed())
        return;
    EkAssignCounted<IEkVideoFrameAllocator>(&m_hostAllocator, nullptr);
    EkAssignCounted<IEkVideoFrameAllocator>(&m_gpuAllocator, nullptr);
    for (IEkVideoEffect*& helper : m_helpers) {
        if (!helper)
            continue;
        // Others may still hold references to the helper, so dropping ours need not destroy it;
        // the renderer is therefore released explicitly first.
        helper->ReleaseRenderer();
        EkAssignCounted<IEkVideoEffect>(&helper, nullptr);
    }
    if (m_parallelRunner) {
        m_parallelRunner->shutdown();
        m_parallelRunner.reset();
    }
    m_commonPrograms.reset();
}
