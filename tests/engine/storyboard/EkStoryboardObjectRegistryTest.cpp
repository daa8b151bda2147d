// The registry that shares parsed objects by key across threads.
#include "engine/storyboard/EkStoryboardObjectRegistry.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts how many of its kind are alive.
struct SAlive {
    explicit SAlive(std::atomic<int>* alive) : m_alive(alive) { ++*m_alive; }
    ~SAlive() { --*m_alive; }
    std::atomic<int>* m_alive;
};

using Registry = CEkStoryboardObjectRegistry<SAlive>;

} // namespace

TEST(EkStoryboardObjectRegistryEdges, SameObjectUnderASecondKeyIsRefused)
{
    std::atomic<int> alive{0};
    EkLogCapture log;
    Registry registry;
    auto* object = new SAlive(&alive);
    ASSERT_TRUE(registry.add(CEkString("a"), object));
    EXPECT_FALSE(registry.add(CEkString("b"), object));
    EXPECT_TRUE(log.contains("Try to add an object which already existed!"));
    // The same refusal through addOrAcquire keeps the registered object alive.
    EXPECT_EQ(registry.addOrAcquire(CEkString("b"), object), nullptr);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(registry.size(), 1);
    registry.put(object);
    EXPECT_EQ(alive, 0);
}

TEST(EkStoryboardObjectRegistryEdges, SecondPutOfTwoAcquiresDestroys)
{
    std::atomic<int> alive{0};
    Registry registry;
    auto* object = new SAlive(&alive);
    ASSERT_TRUE(registry.add(CEkString("a"), object));
    registry.put(object); // the builder's use
    EXPECT_EQ(alive, 0);

    object = new SAlive(&alive);
    ASSERT_TRUE(registry.add(CEkString("a"), object));
    EXPECT_EQ(registry.acquire(CEkString("a")), object);
    EXPECT_EQ(registry.acquire(CEkString("a")), object);
    registry.put(object);
    registry.put(object);
    EXPECT_EQ(alive, 1);
    registry.put(object);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(registry.acquire(CEkString("a")), nullptr);
}

TEST(EkStoryboardObjectRegistryEdges, DestructorReportsAndDestroysWhatIsLeft)
{
    std::atomic<int> alive{0};
    EkLogCapture log;
    {
        Registry registry;
        registry.add(CEkString("a"), new SAlive(&alive));
        registry.add(CEkString("b"), new SAlive(&alive));
        registry.acquire(CEkString("b"));
    }
    EXPECT_TRUE(log.contains("2 object(s) have not been destroyed yet!!!")) << log.text();
    EXPECT_EQ(alive, 0);
}

TEST(EkStoryboardObjectRegistryEdges, PutOfAStrangerChangesNothing)
{
    std::atomic<int> alive{0};
    EkLogCapture log;
    Registry registry;
    auto* registered = new SAlive(&alive);
    registry.add(CEkString("a"), registered);
    SAlive stranger(&alive);
    registry.put(&stranger);
    EXPECT_TRUE(log.contains("Invalid object!!!"));
    EXPECT_EQ(registry.useCount(CEkString("a")), 1);
    EXPECT_EQ(alive, 2);
    registry.put(registered);
}

// Eight threads acquire, add (building when they miss, as the scene readers
// do) and put four keys at once; every build is either registered or freed,
// and nothing is left when all uses are back.
TEST(EkStoryboardObjectRegistryRace, EightThreadsAddAcquireAndPut)
{
    std::atomic<int> alive{0};
    std::atomic<int> builds{0};
    EkLogCapture log; // thousands of refused adds
    {
        Registry registry;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < 2000; ++round) {
                    const CEkString key(("key" + std::to_string((round + t) % 4)).c_str());
                    SAlive* object = registry.acquire(key);
                    if (!object) {
                        ++builds;
                        object = registry.addOrAcquire(key, new SAlive(&alive));
                    }
                    ASSERT_NE(object, nullptr);
                    if (round % 3 == 0) {
                        // The plain pattern: a refused add leaves the object with its builder.
                        auto* own = new SAlive(&alive);
                        if (registry.add(key, own))
                            registry.put(own);
                        else
                            delete own;
                    }
                    registry.put(object);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(registry.size(), 0);
    }
    EXPECT_GT(builds.load(), 0);
    EXPECT_EQ(alive, 0);
}
