// The resource manager of a render thread: its thread check, helpers made on
// first request, the parallel runner and the order in which it lets go.
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/thread/EkParallelRunner.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace {

// An allocator that only says when it goes.
class EkRecordingAllocator : public CEkLightUnknown, public IEkVideoFrameAllocator {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkRecordingAllocator(const char* name) : m_name(name) {}
    // Records the real moment of deletion, so a test reading the shared event list sees the order
    // in which last references were dropped.
    ~EkRecordingAllocator() override { EkTestLifecycleEvents().push_back(m_name + " destroyed"); }

    EkResult AllocateVideoFrame(int32_t, const SEkImagePosition&, const SEkRational&,
                                const SEkRational&, int32_t, IEkVideoFrame**) override
    {
        // The out-pointer is left unwritten, so no test may expect a frame from this allocator.
        return EkErrNotImplemented;
    }
    EkResult Cleanup() override { return EkOk; }
    EkResult Shutdown() override { return EkOk; }
    void PrintDebugInfo() override {}

private:
    std::string m_name;
};

// Runs `work` on a thread of its own and waits for it.
void onOtherThread(const std::function<void()>& work)
{
    std::thread thread(work);
    thread.join();
}

// Each test starts with the test effects registered, an empty event list and no pending creation
// failure. The list and the failure count live outside the fixture and outlast a test, so SetUp
// has to reset them.
class EkVideoEffectResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterTestEffects();
        EkTestLifecycleEvents().clear();
        // A count left over from an earlier test would make the first helper requests of this one
        // fail.
        EkTestHelperCreationFailures() = 0;
    }

    // A manager over two recording allocators, which only it holds.
    IEkVideoEffectResourceManager* makeManager(bool threadCheck, bool withGpu = true)
    {
        auto* host = new EkRecordingAllocator("host allocator");
        auto* gpu = withGpu ? new EkRecordingAllocator("gpu allocator") : nullptr;
        IEkVideoEffectResourceManager* manager = nullptr;
        // An EXPECT is used because gtest's ASSERT macros need a function that returns void, and
        // this one returns the manager.
        EXPECT_EQ(CreateVideoEffectResourceManager(host, gpu, threadCheck, &manager), EkOk);
        // Drops the references that creation gave this function. If they were kept, the
        // "destroyed" events would not appear when the manager lets go.
        host->Release();
        if (gpu)
            gpu->Release();
        return manager;
    }
};

// Searched for as a substring of captured log messages, so it must match the manager's warning
// word for word.
constexpr const char* kWrongThread =
    "Calling method of video effect resource manager from a wrong thread!";

TEST_F(EkVideoEffectResourceManagerTest, OtherThreadsAreRefusedOnTheCheckedOperations)
{
    IEkVideoEffectResourceManager* manager = makeManager(true);
    IEkVideoEffect* helper = nullptr;
    // The helper and the runner are made before the second thread starts, so the refusals below
    // concern objects that already exist and a wrongly executed Shutdown would have something to
    // destroy.
    ASSERT_EQ(manager->GetFastBlurEffect(&helper), EkOk);
    ASSERT_NE(manager->GetParallelRunner(), nullptr);

    EkLogCapture log;
    onOtherThread([&] {
        IEkVideoFrameAllocator* allocator = nullptr;
        // The host allocator and the common GPU programs are served on a foreign thread even with
        // the check on; the calls after these two are refused.
        EXPECT_EQ(manager->GetHostVideoFrameAllocator(&allocator), EkOk);
        // A failed ASSERT in here leaves only the lambda, and the test body goes on after the
        // join.
        ASSERT_NE(allocator, nullptr);
        allocator->Release();
        EXPECT_NE(manager->GetCommonGpuPrograms(), nullptr);

        // The variable still holds the pointer just released, so it is cleared first; otherwise
        // the null check after the refused call could fail on that old value.
        allocator = nullptr;
        EXPECT_EQ(manager->GetGpuVideoFrameAllocator(&allocator), EkErrWrongThread);
        EXPECT_EQ(allocator, nullptr);
        using Getter = EkResult (IEkVideoEffectResourceManager::*)(IEkVideoEffect**);
        // The eight helper getters share one signature, so pointers to members let a single loop
        // check them.
        const Getter getters[] = {&IEkVideoEffectResourceManager::GetHostGpuCopierEffect,
                                  &IEkVideoEffectResourceManager::GetHostCopierEffect,
                                  &IEkVideoEffectResourceManager::GetGpuResizerEffect,
                                  &IEkVideoEffectResourceManager::GetGpuTransform2DEffect,
                                  &IEkVideoEffectResourceManager::GetSetAlphaEffect,
                                  &IEkVideoEffectResourceManager::GetFastBlurEffect,
                                  &IEkVideoEffectResourceManager::GetGaussianBlurEffect,
                                  &IEkVideoEffectResourceManager::GetGpuCompositorEffect};
        for (Getter getter : getters) {
            IEkVideoEffect* effect = nullptr;
            EXPECT_EQ((manager->*getter)(&effect), EkErrWrongThread);
            EXPECT_EQ(effect, nullptr);
        }
        // The runner exists, and still is not handed out.
        EXPECT_EQ(manager->GetParallelRunner(), nullptr);
        EXPECT_EQ(manager->GetCafCacheManager(true), nullptr);
        // No result of these two calls is looked at. Their refusal shows in the number of log
        // lines and in the event list staying empty.
        manager->ReleaseCachedResources();
        manager->Shutdown();
    });
    // One line per refusal: GPU allocator, eight helpers, runner, CAF cache,
    // cache release, Shutdown.
    size_t lines = 0;
    // Adds 1 for a message that contains the warning and 0 for another one. One allocator, eight
    // helpers and four further calls make 1 + 8 + 4 = 13.
    for (const std::string& message : log.messages())
        lines += message.find(kWrongThread) != std::string::npos;
    EXPECT_EQ(lines, 13u);
    // Shutdown and the cache release did nothing: the helper is untouched.
    EXPECT_TRUE(EkTestLifecycleEvents().empty());
    IEkVideoEffect* again = nullptr;
    ASSERT_EQ(manager->GetFastBlurEffect(&again), EkOk);
    EXPECT_EQ(again, helper);
    // Each successful request hands out a reference of its own, so the same helper is released
    // twice, once for each getter call.
    again->Release();
    helper->Release();
    manager->Shutdown();
    // Release answers the number of references left, so 0 shows that nothing still holds the
    // manager.
    EXPECT_EQ(manager->Release(), 0u);
}

TEST_F(EkVideoEffectResourceManagerTest, WithoutTheCheckAnyThreadIsServed)
{
    IEkVideoEffectResourceManager* manager = makeManager(false);
    EkLogCapture log;
    // The manager was made on the test's thread, and here another one fetches from it and even
    // shuts it down.
    onOtherThread([&] {
        IEkVideoFrameAllocator* allocator = nullptr;
        EXPECT_EQ(manager->GetGpuVideoFrameAllocator(&allocator), EkOk);
        ASSERT_NE(allocator, nullptr);
        allocator->Release();
        IEkVideoEffect* helper = nullptr;
        EXPECT_EQ(manager->GetFastBlurEffect(&helper), EkOk);
        // The EXPECT above does not stop the lambda when it fails, so the pointer is tested before
        // use.
        if (helper)
            helper->Release();
        EXPECT_NE(manager->GetParallelRunner(), nullptr);
        manager->Shutdown();
    });
    EXPECT_FALSE(log.contains(kWrongThread));
    EXPECT_EQ(manager->Release(), 0u);
}

TEST_F(EkVideoEffectResourceManagerTest, HelpersAreMadeOnceAndAFailedCreationIsRetried)
{
    IEkVideoEffectResourceManager* manager = makeManager(true);
    EkLogCapture log;
    IEkVideoEffect* helper = nullptr;
    // Arms a single failure. The first request uses it up and gets EkErrOutOfMemory, and the
    // second, made in the same way, succeeds, which shows that the failure was not remembered.
    EkTestHelperCreationFailures() = 1;
    EXPECT_EQ(manager->GetFastBlurEffect(&helper), EkErrOutOfMemory);
    EXPECT_EQ(helper, nullptr);
    EXPECT_TRUE(log.contains("Failed to create fast blur effect!"));
    ASSERT_EQ(manager->GetFastBlurEffect(&helper), EkOk);
    IEkVideoEffect* same = nullptr;
    ASSERT_EQ(manager->GetFastBlurEffect(&same), EkOk);
    // Equal addresses show that the manager keeps the helper after the first success instead of
    // making another.
    EXPECT_EQ(same, helper);
    same->Release();
    EXPECT_EQ(manager->GetFastBlurEffect(nullptr), EkErrNullPointer);

    // Made through the registry with this manager and its thread check.
    IEkVideoEffectResourceManager* bound = nullptr;
    ASSERT_EQ(helper->GetResourceManager(&bound), EkOk);
    EXPECT_EQ(bound, manager);
    // GetResourceManager handed out a reference. Keeping it would stop the final Release from
    // reaching 0.
    bound->Release();
    SEkEffectInfo info;
    helper->GetInfo(&info);
    EXPECT_EQ(info.name, CEkByteArray("fast blur"));

    // After Shutdown the next request makes a new helper.
    manager->Shutdown();
    IEkVideoEffect* fresh = nullptr;
    ASSERT_EQ(manager->GetFastBlurEffect(&fresh), EkOk);
    // The test still holds the old helper, so its memory cannot have been reused and different
    // addresses really mean different objects. This is why the old helper is released only after
    // the comparison.
    EXPECT_NE(fresh, helper);
    fresh->Release();
    helper->Release();

    // The helpers no effect library registers yet fail with the registry's
    // code and their own warning.
    struct Missing {
        EkResult (IEkVideoEffectResourceManager::*getter)(IEkVideoEffect**);
        const char* warning;
    };
    const Missing missing[] = {
        {&IEkVideoEffectResourceManager::GetSetAlphaEffect, "Failed to create Set Alpha effect!"},
        {&IEkVideoEffectResourceManager::GetGaussianBlurEffect,
         "Failed to create gaussian blur effect!"},
    };
    for (const Missing& m : missing) {
        // Without this, a warning logged in an earlier pass could satisfy the check of the next
        // one.
        log.clear();
        IEkVideoEffect* effect = nullptr;
        EXPECT_EQ((manager->*m.getter)(&effect), EkErrNotFound) << m.warning;
        EXPECT_TRUE(log.contains(m.warning)) << m.warning;
    }
    // The manager took hold of the fresh helper after the first Shutdown, so it is shut down once
    // more before its last release.
    manager->Shutdown();
    EXPECT_EQ(manager->Release(), 0u);
}

// The stack size of the calling thread.
size_t currentStackSize()
{
    pthread_attr_t attributes;
    size_t size = 0;
    // This GNU extension reads the attributes of a running thread. If it fails the size stays 0,
    // which the stack checks below reject.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        // The attributes object is initialised only by a successful query, so it is destroyed only
        // on this path.
        pthread_attr_destroy(&attributes);
    }
    return size;
}

TEST_F(EkVideoEffectResourceManagerTest, RunnerHasOneThreadPerProcessorWithSmallStacks)
{
    IEkVideoEffectResourceManager* manager = makeManager(true);
    EkLogCapture log;
    CEkParallelRunner* runner = manager->GetParallelRunner();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->threadCount(), EkGetIdealThreadCount());
    EXPECT_EQ(manager->GetParallelRunner(), runner);
    EXPECT_TRUE(log.contains("Parallel runner with " + std::to_string(runner->threadCount()) +
                             " threads has been created."));

    // Sized before the run, so the vector never reallocates while threads write to it. A slot that
    // no call fills keeps 0 and fails the checks below.
    std::vector<size_t> stacks(size_t(runner->threadCount()));
    // The lambda captures nothing and receives the vector through the user pointer. Each call
    // writes only the slot of its own index, so no lock is needed.
    runner->run(
        [](void* user, int64_t index, int64_t) {
            (*static_cast<std::vector<size_t>*>(user))[size_t(index)] = currentStackSize();
        },
        &stacks);
    // ThreadSanitizer raises every stack below its minimum (its own TLS block
    // plus 128 KiB) to that minimum; elsewhere the stack is the one asked for.
    const bool raisedBySanitizer = std::string_view(EkTestSanitizerName()) == "ThreadSanitizer";
    for (size_t stack : stacks) {
        if (raisedBySanitizer) {
            // The sanitizer's minimum is not one fixed number, so a window is accepted: at least
            // 131072 bytes and less than 196608.
            EXPECT_GE(stack, 128u * 1024u);
            EXPECT_LT(stack, 192u * 1024u);
        }
        else {
            EXPECT_EQ(stack, 128u * 1024u);
        }
    }
    manager->Shutdown();
    EXPECT_EQ(manager->Release(), 0u);
}

TEST_F(EkVideoEffectResourceManagerTest, ShutdownAndDestructionLetGoInOrder)
{
    IEkVideoEffectResourceManager* manager = makeManager(true);
    IEkVideoEffect* helper = nullptr;
    ASSERT_EQ(manager->GetFastBlurEffect(&helper), EkOk);
    helper->WarmUp(); // brings its renderer up, so that there is one to release
    // Gives up the test's reference, so that the manager holds the last one and Shutdown can
    // really destroy the helper.
    helper->Release();
    ASSERT_NE(manager->GetParallelRunner(), nullptr);
    manager->ReleaseCachedResources();
    // A single event means that only the caches went; the renderer and the helper are still there
    // for Shutdown.
    EXPECT_EQ(EkTestLifecycleEvents(),
              (std::vector<std::string>{"fast blur ReleaseCachedResources"}));

    // Emptied so that the next comparison sees the events of Shutdown alone.
    EkTestLifecycleEvents().clear();
    manager->Shutdown();
    // The whole list is compared, so a swapped, missing or extra event fails. Both allocators go
    // first, then the helper gives up its renderer before it is destroyed.
    EXPECT_EQ(EkTestLifecycleEvents(),
              (std::vector<std::string>{"host allocator destroyed", "gpu allocator destroyed",
                                        "fast blur ReleaseRenderer", "fast blur destroyed"}));
    // An emptied manager: no allocators, no programs.
    EXPECT_EQ(manager->GetCommonGpuPrograms(), nullptr);
    IEkVideoFrameAllocator* allocator = nullptr;
    // After Shutdown this getter still reports success and shows the absence by a null pointer, so
    // a caller has to test the pointer as well as the result.
    EXPECT_EQ(manager->GetHostVideoFrameAllocator(&allocator), EkOk);
    EXPECT_EQ(allocator, nullptr);
    EXPECT_EQ(manager->Release(), 0u);

    // The last release alone lets go of the GPU allocator before the host one.
    EkTestLifecycleEvents().clear();
    // No helper was requested from this manager, so the two allocators account for every event.
    makeManager(true)->Release();
    EXPECT_EQ(EkTestLifecycleEvents(),
              (std::vector<std::string>{"gpu allocator destroyed", "host allocator destroyed"}));
}

TEST_F(EkVideoEffectResourceManagerTest, HostOnlyManagerAnswersANullGpuAllocator)
{
    IEkVideoEffectResourceManager* manager = makeManager(true, false);
    // A non-null value that is never dereferenced. It shows that the getter writes null itself and
    // does not merely leave the variable alone.
    IEkVideoFrameAllocator* allocator = reinterpret_cast<IEkVideoFrameAllocator*>(manager);
    EXPECT_EQ(manager->GetGpuVideoFrameAllocator(&allocator), EkOk);
    EXPECT_EQ(allocator, nullptr);
    EXPECT_EQ(manager->GetGpuVideoFrameAllocator(nullptr), EkErrNullPointer);
    EXPECT_EQ(manager->GetHostVideoFrameAllocator(nullptr), EkErrNullPointer);
    ASSERT_EQ(manager->GetHostVideoFrameAllocator(&allocator), EkOk);
    ASSERT_NE(allocator, nullptr);
    allocator->Release();
    // No CAF frame caches yet, whether or not one may be made.
    EXPECT_EQ(manager->GetCafCacheManager(false), nullptr);
    EXPECT_EQ(manager->GetCafCacheManager(true), nullptr);

    void* queried = nullptr;
    ASSERT_EQ(manager->QueryInterface(EkIID_IEkVideoEffectResourceManager, &queried), EkOk);
    EXPECT_EQ(queried, manager);
    // Balances the reference that QueryInterface added, so that the last Release can reach 0.
    manager->Release();
    EXPECT_EQ(manager->QueryInterface(EkIID_IEkVideoEffect, &queried), EkErrNoInterface);
    EXPECT_EQ(CreateVideoEffectResourceManager(nullptr, nullptr, true, nullptr), EkErrNullPointer);
    EXPECT_EQ(manager->Release(), 0u);
}

} // namespace
