// The per-thread texture pool on real llvmpipe textures. The pool lives on a
// worker thread with a render context; the test's own thread (or a second
// worker) stands for the threads frames travel to.
#include "engine/render/frames/EkTextureManager.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/api/XraRecordingBackend.h"
#include "tests/engine/render/frames/EkGlWorker.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

// 64 MiB has room for 4096 textures of kBytes64 bytes, so the tests that use this limit never run
// into it.
constexpr uint64_t kLargeLimit = 64ull << 20;
// A row takes 64 * 4 = 256 bytes, already a multiple of eight, and 64 rows make 16384 bytes. The
// tight limits below are built from this unit.
const uint64_t kBytes64 = CEkTextureManager::textureBytes(XraFormatRGBA8, 64, 64);

class EkTextureManagerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(owner.hasContext()); }
    // Shutdown and deletion run on the owner's thread, since the manager refuses a shutdown from
    // elsewhere. The null check serves tests that make no manager through makeManager.
    void TearDown() override
    {
        owner.run([this] {
            if (!manager)
                return;
            manager->shutdown();
            delete manager;
        });
    }

    // Creating the manager on the worker makes that worker its thread, the one allowed to
    // allocate, clean up and shut down. The helpers below dereference `manager`, so this call has
    // to come first.
    void makeManager(uint64_t limit)
    {
        owner.run([&] { manager = new CEkTextureManager(limit, false, true); });
    }
    CXraTexture* allocate(uint32_t width, uint32_t height,
                          EXraTextureFormat format = XraFormatRGBA8)
    {
        return owner.run([&] { return manager->allocateTexture(format, width, height); });
    }
    void release(CXraTexture* texture)
    {
        owner.run([&] { manager->releaseTexture(texture); });
    }
    // The numbers are read on the owner's thread, so they cannot change halfway through an
    // operation of that thread.
    SEkTextureManagerStats stats()
    {
        return owner.run([&] { return manager->stats(); });
    }

    EkGlWorker owner;
    // Null until makeManager.
    CEkTextureManager* manager = nullptr;
};

TEST_F(EkTextureManagerTest, AReleasedTextureIsReusedByFormatAndSizeWithoutCreation)
{
    makeManager(kLargeLimit);
    CXraTexture* first = allocate(64, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsValid());
    EXPECT_EQ(first->GetSize(), (SXraSize{64, 32}));
    // Rendered into and, on this core context, written by compute shaders.
    EXPECT_EQ(first->GetUsage(), uint32_t(XraTextureRenderTarget | XraTextureLoadStore));
    release(first);
    EXPECT_EQ(stats().freeCount, 1);

    // The same pointer shows that the free texture itself came back and not an equal new one.
    EXPECT_EQ(allocate(64, 32), first);
    SEkTextureManagerStats afterReuse = stats();
    EXPECT_EQ(afterReuse.textureCount, 1);
    EXPECT_EQ(afterReuse.freeCount, 0);
    EXPECT_EQ(afterReuse.bytesInUse, CEkTextureManager::textureBytes(XraFormatRGBA8, 64, 32));

    // Another size or format is another key.
    release(first);
    // 32x64 takes as many bytes as 64x32, 8192 in this format, so a pool that matched by byte
    // count alone would wrongly hand out `first`.
    CXraTexture* other = allocate(32, 64);
    CXraTexture* half = allocate(64, 32, XraFormatRGBA16F);
    EXPECT_NE(other, first);
    EXPECT_NE(half, first);
    EXPECT_EQ(stats().textureCount, 3);
    release(other);
    release(half);
}

TEST_F(EkTextureManagerTest, TextureBytesPadRowsToEightBytes)
{
    // 1920 * 4 = 7680 is a multiple of eight, so no padding is added.
    EXPECT_EQ(CEkTextureManager::textureBytes(XraFormatRGBA8, 1920, 1080), 1920ull * 4 * 1080);
    // Three pixels of four bytes are 12 bytes, padded to 16. At eight bytes a pixel the same row
    // is 24 bytes and stays as it is.
    EXPECT_EQ(CEkTextureManager::textureBytes(XraFormatRGBA8, 3, 2), 16u * 2);
    EXPECT_EQ(CEkTextureManager::textureBytes(XraFormatRGBA16F, 3, 2), 24u * 2);
    // The result is 2^35, which a 32-bit product would lose.
    EXPECT_EQ(CEkTextureManager::textureBytes(XraFormatRGBA16F, 65536, 65536),
              65536ull * 8 * 65536);
}

TEST_F(EkTextureManagerTest, FreeTexturesComeOldestFirstUnlessTheGpuStillUsesThem)
{
    makeManager(kLargeLimit);
    CXraTexture* older = allocate(16, 16);
    CXraTexture* newer = allocate(16, 16);
    release(older);
    release(newer);
    // Neither texture has a fence here, so the order of release alone decides.
    CXraTexture* taken = allocate(16, 16);
    EXPECT_EQ(taken, older);
    release(taken);

    // Now `newer` is the older free one: a pending fence makes it wait its turn.
    XraTestSyncObject* pending = nullptr;
    XraTestSyncObject* passed = nullptr;
    // Sync objects are made and attached on the thread that holds the context. `pending` stays
    // unsignalled until the test passes it, while `passed` counts as signalled from the start.
    owner.run([&] {
        pending = new XraTestSyncObject(owner.context().get());
        passed = new XraTestSyncObject(owner.context().get(), true);
        newer->AttachSyncObject(pending);
        older->AttachSyncObject(passed);
    });
    EXPECT_EQ(allocate(16, 16), older);
    // The one reference left is the test's own, so the texture no longer holds the fence.
    EXPECT_EQ(passed->refCount(), 1); // the signalled fence was dropped
    // The only free texture is still busy and the limit allows another.
    CXraTexture* fresh = allocate(16, 16);
    EXPECT_NE(fresh, newer);
    EXPECT_EQ(stats().textureCount, 3);

    // Passed before teardown, so that nothing later has to wait for `newer`.
    pending->Pass();
    release(older);
    release(fresh);
    owner.run([&] {
        pending->release();
        passed->release();
    });
}

TEST_F(EkTextureManagerTest, AFullPoolTakesItsOldestTextureAfterTheFence)
{
    // Room for exactly two textures of the key.
    makeManager(2 * kBytes64);
    CXraTexture* first = allocate(64, 64);
    CXraTexture* second = allocate(64, 64);
    XraTestSyncObject* fence = nullptr;
    // The fence goes on while the texture is still held, so it enters the free list with work
    // pending.
    owner.run([&] {
        fence = new XraTestSyncObject(owner.context().get());
        first->AttachSyncObject(fence);
    });
    release(first);
    // No room for a third: the busy one is waited for and handed out.
    std::thread passer([&] {
        // The test thread is blocked in allocate until the fence passes, so another thread has to
        // pass it. Awaiting the waiter first keeps the fence from passing before the allocation
        // depends on it.
        fence->AwaitWaiter();
        fence->Pass();
    });
    EXPECT_EQ(allocate(64, 64), first);
    passer.join();
    // Still two: the wait ended in a reuse and not in a creation beyond the limit.
    EXPECT_EQ(stats().textureCount, 2);
    release(first);
    release(second);
    owner.run([&] { fence->release(); });
}

TEST_F(EkTextureManagerTest, AnAllocationBeyondTheLimitWaitsForAForeignRelease)
{
    makeManager(kBytes64);
    CXraTexture* held = allocate(64, 64);
    ASSERT_NE(held, nullptr);

    // The test thread releases once the owner is on its way into the wait;
    // whether the release lands before or during the wait, it satisfies it.
    std::atomic<bool> allocating{false};
    std::thread foreign([&] {
        while (!allocating)
            std::this_thread::yield();
        manager->releaseTexture(held);
    });
    // The flag has to be set on the owner's thread right before the allocation, which the allocate
    // helper cannot do.
    CXraTexture* next = owner.run([&] {
        allocating = true;
        // 32 * 4 * 128 is 16384 bytes, the same as the held 64x64 texture, but under another key.
        // The released texture therefore cannot be handed out and has to be destroyed to make
        // room.
        return manager->allocateTexture(XraFormatRGBA8, 32, 128);
    });
    foreign.join();
    ASSERT_NE(next, nullptr);
    // The released texture made room: evicted, and the new one created.
    SEkTextureManagerStats after = stats();
    EXPECT_EQ(after.textureCount, 1);
    EXPECT_EQ(after.bytesInUse, kBytes64);
    release(next);
}

TEST_F(EkTextureManagerTest, AnAllocationThatFindsNoRoomGivesNullWithItsMessage)
{
    // The limit is 24576 bytes. One 64x64 texture fits, while two would need 32768.
    makeManager(kBytes64 + kBytes64 / 2);
    CXraTexture* held = allocate(64, 64);
    EkLogCapture log;
    // Nobody releases `held` meanwhile, so the allocation gives up and returns null.
    EXPECT_EQ(allocate(64, 64), nullptr);
    EXPECT_TRUE(log.contains("Run out of pool memory!")) << log.text();
    // A texture larger than the whole limit never fits either.
    release(held);
    // 128 * 4 * 128 = 65536 bytes exceed the limit even when every free texture is evicted.
    EXPECT_EQ(allocate(128, 128), nullptr);
    EXPECT_LE(stats().bytesInUse, kBytes64 + kBytes64 / 2);
}

TEST_F(EkTextureManagerTest, AForeignReleaseWaitsInTheQueueForTheOwnersThread)
{
    makeManager(kLargeLimit);
    CXraTexture* texture = allocate(8, 8);
    // Joining first means the release call has returned before the count is read, so a zero shows
    // a queued release and not a late thread.
    std::thread([&] { manager->releaseTexture(texture); }).join();
    EXPECT_EQ(stats().freeCount, 0);
    // Delivering the posted events on the owner's thread is what moves the texture to the free
    // ones.
    owner.run([] { CEkObject::sendPostedEvents(); });
    EXPECT_EQ(stats().freeCount, 1);
    EXPECT_EQ(allocate(8, 8), texture);
    release(texture);
}

TEST_F(EkTextureManagerTest, ATextureFromElsewhereIsReleasedNotPooled)
{
    makeManager(kLargeLimit);
    CXraRef<CXraTexture> foreign;
    owner.run([&] {
        foreign = CXraRef<CXraTexture>::Adopt(
            owner.context()->CreateTexture(XraFormatRGBA8, {8, 8}, 1, 0));
        // The extra reference is the one releaseTexture gives up. The test's own keeps the texture
        // alive, so the count can still be read afterwards.
        foreign->addRef();
        manager->releaseTexture(foreign.Get());
    });
    EXPECT_EQ(foreign->refCount(), 1);
    EXPECT_EQ(stats().freeCount, 0);
    EXPECT_EQ(stats().textureCount, 0);
    // The last reference is dropped on the thread that holds the context.
    owner.run([&] { foreign.Reset(); });
}

TEST_F(EkTextureManagerTest, ForeignThreadsAreRefusedWithTheirLines)
{
    makeManager(kLargeLimit);
    EkLogCapture log;
    std::thread([&] {
        EXPECT_EQ(manager->allocateTexture(XraFormatRGBA8, 8, 8), nullptr);
        manager->cleanup();
        manager->shutdown();
        manager->printDebugInfo();
    }).join();
    EXPECT_TRUE(log.contains("You can only allocate texture in the texture manager's thread!"));
    EXPECT_TRUE(log.contains("You can only cleanup in texture manager's thread!"));
    EXPECT_TRUE(log.contains("You can only shutdown in texture manager's thread!"));
    EXPECT_TRUE(log.contains("You can only print debug information in texture manager's thread!"));
    // The refused shutdown must leave the manager working, not half shut down.
    EXPECT_FALSE(owner.run([&] { return manager->isShutdown(); }));
}

TEST_F(EkTextureManagerTest, ZeroSizesAndAMissingRenderContextGiveNull)
{
    makeManager(kLargeLimit);
    EXPECT_EQ(allocate(0, 8), nullptr);
    EXPECT_EQ(allocate(8, 0), nullptr);
    EkGlWorker bare(nullptr, false);
    bare.run([] {
        // The manager is created on the bare worker itself, so the null below comes from the
        // missing context and not from the check of the calling thread.
        CEkTextureManager local(kLargeLimit, false, true);
        EXPECT_EQ(local.allocateTexture(XraFormatRGBA8, 8, 8), nullptr);
        local.shutdown();
    });
}

TEST_F(EkTextureManagerTest, CleanupAndShutdownCountWhatIsStillInUse)
{
    makeManager(kLargeLimit);
    CXraTexture* kept = allocate(8, 8);
    CXraTexture* freed = allocate(16, 16);
    release(freed);
    EkLogCapture log;
    owner.run([&] {
        // The printout comes before the clean-up, which destroys the free 16x16 texture and would
        // change the numbers: two textures, one of them free, in one group.
        manager->printDebugInfo();
        manager->cleanup();
    });
    EXPECT_TRUE(log.contains("Total texture num: 2; Free texture num 1; Free texture group num:1"))
        << log.text();
    EXPECT_TRUE(log.contains("1 textures remain in the texture manager after clean up."));
    EXPECT_EQ(stats().textureCount, 1);

    owner.run([&] { manager->shutdown(); });
    EXPECT_TRUE(log.contains("Some textures have not been released yet while shutting down its "
                             "owner texture manager!"));
    // Shut down: nothing is handed out and nothing comes back to the pool.
    EXPECT_EQ(allocate(8, 8), nullptr);
    // `kept` was still out when the manager shut down. Its late release has to be accepted without
    // putting it back in the pool.
    release(kept);
    EXPECT_EQ(stats().freeCount, 0);
}

TEST_F(EkTextureManagerTest, ADestroyedLiveManagerSaysItWasNotShutDown)
{
    EkLogCapture log;
    // The manager is local to this call and the fixture's pointer stays null, so TearDown has
    // nothing to shut down.
    owner.run([] { delete new CEkTextureManager(kLargeLimit, false, true); });
    EXPECT_TRUE(log.contains("Texture manager has not been shutdown!"));
}

// Random allocations, releases on the owner's and on a foreign thread,
// clean-ups and event deliveries: after every step the pool stays within its
// limit and its records, groups and recency list agree.
TEST_F(EkTextureManagerTest, RandomWorkKeepsThePoolWithinItsLimitAndConsistent)
{
    // 90112 bytes. Five 64x64 textures leave 8192 bytes, so large and small keys compete for the
    // remainder.
    const uint64_t limit = 5 * kBytes64 + kBytes64 / 2;
    makeManager(limit);
    EkGlWorker foreign(nullptr, false);
    struct SKey {
        EXraTextureFormat format;
        uint32_t width;
        uint32_t height;
    };
    // These keys take 16384, 4096, 8192 and 3072 bytes. The middle two share a size and differ
    // only in format.
    const SKey keys[] = {{XraFormatRGBA8, 64, 64},
                         {XraFormatRGBA8, 32, 32},
                         {XraFormatRGBA16F, 32, 32},
                         {XraFormatRGBA8, 48, 16}};
    // A fixed seed gives the same sequence in every run, so a reported step can be reached again.
    std::mt19937 random(20);
    std::vector<std::pair<CXraTexture*, uint64_t>> held;
    uint64_t heldBytes = 0;
    // Removes a random entry and its bytes from the books, and leaves the release to the caller.
    // `held` must not be empty, or the remainder would divide by zero.
    auto takeHeld = [&] {
        const size_t index = random() % held.size();
        const auto taken = held[index];
        held.erase(held.begin() + long(index));
        heldBytes -= taken.second;
        return taken.first;
    };
    for (int step = 0; step < 600; ++step) {
        // 0 to 3 allocate, 4 and 5 release on the owner's thread, 6 and 7 on the foreign one, 8
        // cleans up and 9 delivers events. With nothing held, 4 to 7 deliver events too.
        const unsigned action = random() % 10;
        if (action < 4) {
            const SKey& key = keys[random() % 4];
            const uint64_t bytes =
                CEkTextureManager::textureBytes(key.format, key.width, key.height);
            // Only what is sure to fit, so that no step waits out the 400 ms.
            if (heldBytes + bytes > limit)
                continue;
            CXraTexture* texture = allocate(key.width, key.height, key.format);
            ASSERT_NE(texture, nullptr) << "step " << step;
            held.emplace_back(texture, bytes);
            heldBytes += bytes;
        }
        else if (action < 6 && !held.empty()) {
            release(takeHeld());
        }
        else if (action < 8 && !held.empty()) {
            CXraTexture* texture = takeHeld();
            // heldBytes has already dropped although this release may still be queued, so a later
            // allocation may have to collect it to find room.
            foreign.run([&] { manager->releaseTexture(texture); });
        }
        else if (action == 8) {
            owner.run([&] { manager->cleanup(); });
        }
        else {
            owner.run([] { CEkObject::sendPostedEvents(); });
        }
        const SEkTextureManagerStats now = stats();
        ASSERT_LE(now.bytesInUse, limit) << "step " << step;
        ASSERT_TRUE(owner.run([&] { return manager->isConsistent(); })) << "step " << step;
    }
    // Everything goes back before teardown, so the shutdown finds no texture in use.
    while (!held.empty())
        release(takeHeld());
}

} // namespace
