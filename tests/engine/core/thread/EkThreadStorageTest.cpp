#include "engine/core/thread/EkThreadStorage.h"

#include "engine/core/thread/EkThread.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<int> g_destroyed;

// The first thread to touch the engine is its main thread, whose values live
// to the end of the process; the tests' own thread takes that place.
void adoptThisThreadAsMain()
{
    CEkThread::currentThread();
}
void recordDestroyed(void* value)
{
    g_destroyed.push_back(*static_cast<int*>(value));
}

} // namespace

TEST(EkThreadStorage, AFreedIdGoesToTheNextStorageCreated)
{
    auto first = std::make_unique<CEkThreadStorage>(&recordDestroyed);
    CEkThreadStorage second(&recordDestroyed);
    const int freed = first->id();
    EXPECT_NE(second.id(), freed);
    first.reset();
    CEkThreadStorage third(&recordDestroyed);
    EXPECT_EQ(third.id(), freed);
}

TEST(EkThreadStorage, SetDestroysThePreviousValueAndGetSeesTheSlot)
{
    adoptThisThreadAsMain();
    g_destroyed.clear();
    CEkThreadStorage storage(&recordDestroyed);
    int one = 1, two = 2;
    std::thread([&] {
        EXPECT_EQ(storage.get(), nullptr);
        void** slot = storage.set(&one);
        EXPECT_EQ(storage.get(), slot);
        EXPECT_EQ(*slot, &one);
        storage.set(&two);
        EXPECT_EQ(g_destroyed, (std::vector<int>{1}));
        storage.set(&two); // the same value again: destroyed first all the same
        EXPECT_EQ(g_destroyed, (std::vector<int>{1, 2}));
    }).join();
    // The thread's end destroyed its last value.
    EXPECT_EQ(g_destroyed, (std::vector<int>{1, 2, 2}));
}

TEST(EkThreadStorage, AnEngineThreadsValuesAreDestroyedWhenItFinishes)
{
    g_destroyed.clear();
    CEkThreadStorage storage(&recordDestroyed);
    CEkThreadStorage other(&recordDestroyed);
    int values[] = {10, 20};
    {
        EkWorkerThread worker;
        runOn(worker.object, [&] {
            storage.set(&values[0]);
            other.set(&values[1]);
        });
        runOn(worker.object, [&] { EXPECT_TRUE(g_destroyed.empty()); });
    } // the thread finishes here
    // Destroyed from the highest slot down.
    EXPECT_EQ(g_destroyed, (std::vector<int>{20, 10}));
}

TEST(EkThreadStorage, AValueOfAStorageDestroyedBeforeTheThreadEndsIsReported)
{
    adoptThisThreadAsMain();
    EkLogCapture capture;
    auto storage = std::make_unique<CEkThreadStorage>(&recordDestroyed);
    const int id = storage->id();
    int value = 1;
    CEkSyncEvent valueSet, storageGone;
    std::thread thread([&] {
        storage->set(&value);
        valueSet.set();
        storageGone.wait();
    });
    ASSERT_TRUE(valueSet.wait(kDeadlockGuardMs));
    storage.reset();
    storageGone.set();
    thread.join();
    EXPECT_TRUE(capture.contains("CEkThreadStorage: Thread exited after CEkThreadStorage " +
                                 std::to_string(id) + " destroyed\n"));
}

TEST(EkThreadStorage, ValuesSetByDestructorsAtTheEndOfAThreadAreDestroyedToo)
{
    adoptThisThreadAsMain();
    static CEkThreadStorage* s_late;
    static int s_lateDestroyed;
    s_lateDestroyed = 0;
    CEkThreadStorage late([](void*) { ++s_lateDestroyed; });
    s_late = &late;
    // Only the storage with the lower id may be handled after the other one.
    CEkThreadStorage setsLate([](void*) { s_late->set(s_late); });
    ASSERT_LT(late.id(), setsLate.id());
    std::thread([&] { setsLate.set(&setsLate); }).join();
    EXPECT_EQ(s_lateDestroyed, 1);
}
