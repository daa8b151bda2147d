#include "engine/core/thread/EkParallelRunner.h"

#include "engine/core/thread/EkIdealThreadCount.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Each task writes its own slot of the pass: index, count and thread.
struct EkPass {
    std::vector<int64_t> counts;
    std::vector<std::thread::id> threads;
};

void recordTask(void* user, int64_t index, int64_t count)
{
    auto* pass = static_cast<EkPass*>(user);
    pass->counts[size_t(index)] = count;
    pass->threads[size_t(index)] = std::this_thread::get_id();
}

// Each task counts its own calls.
using EkCallsPerIndex = std::array<std::atomic<int>, 8>;

void countCall(void* user, int64_t index, int64_t)
{
    ++(*static_cast<EkCallsPerIndex*>(user))[size_t(index)];
}

} // namespace

TEST(EkParallelRunner, EveryThreadRunsThePassWithItsIndex)
{
    struct {
        int requested;
        int threads;
    } const cases[] = {
        {0, 1}, {-2, 1}, {1, 1}, {3, 3}, {EkGetIdealThreadCount(), EkGetIdealThreadCount()}};
    for (const auto& c : cases) {
        CEkParallelRunner runner;
        ASSERT_TRUE(runner.startup(c.requested, 131072, EkInheritPriority));
        EXPECT_FALSE(runner.startup(c.requested, 131072, EkInheritPriority));
        EXPECT_EQ(runner.threadCount(), c.threads);
        for (int round = 0; round < 3; ++round) {
            EkPass pass{std::vector<int64_t>(size_t(c.threads), 0),
                        std::vector<std::thread::id>(size_t(c.threads))};
            runner.run(&recordTask, &pass);
            EXPECT_EQ(pass.counts, std::vector<int64_t>(size_t(c.threads), c.threads));
            for (size_t i = 0; i < pass.threads.size(); ++i) {
                EXPECT_NE(pass.threads[i], std::this_thread::get_id());
                for (size_t j = 0; j < i; ++j)
                    EXPECT_NE(pass.threads[i], pass.threads[j]);
            }
        }
        runner.run(nullptr, nullptr); // a pass without a callback still completes
    }
}

TEST(EkParallelRunner, CanBeStartedAgainAfterAShutdown)
{
    CEkParallelRunner runner;
    runner.shutdown(); // not started: nothing
    ASSERT_TRUE(runner.startup(2, 0, EkInheritPriority));
    runner.shutdown();
    EXPECT_EQ(runner.threadCount(), 0);
    ASSERT_TRUE(runner.startup(4, 0, EkLowPriority));
    std::atomic<int> calls{0};
    runner.run([](void* user, int64_t, int64_t) { ++*static_cast<std::atomic<int>*>(user); },
               &calls);
    EXPECT_EQ(calls, 4);
}

TEST(EkParallelRunner, TheCallerTakesTheLastIndexWhenItJoins)
{
    // With and without polling between passes: n threads and the caller
    // share a pass of n + 1 indices, the caller's being the last, and the
    // team still sleeps, wakes and shuts down.
    for (const int spin : {0, 200}) {
        CEkParallelRunner runner;
        ASSERT_TRUE(runner.startup(3, 131072, EkInheritPriority));
        runner.setSpinMicroseconds(spin);
        for (int round = 0; round < 4; ++round) {
            EkPass pass{std::vector<int64_t>(4, 0), std::vector<std::thread::id>(4)};
            runner.runWithCaller(&recordTask, &pass);
            EXPECT_EQ(pass.counts, std::vector<int64_t>(4, 4)) << "spin " << spin;
            EXPECT_EQ(pass.threads[3], std::this_thread::get_id());
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_NE(pass.threads[i], std::this_thread::get_id());
                for (size_t j = 0; j < i; ++j)
                    EXPECT_NE(pass.threads[i], pass.threads[j]);
            }
            if (round == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // past the polling
        }
    }
}

TEST(EkParallelRunner, APassOfFewerMembersWakesOnlyTheThreadsItNeeds)
{
    // Members beyond the team are clamped to it; one member is the caller alone.
    struct {
        int members, expected;
    } const cases[] = {{3, 3}, {1, 1}, {0, 1}, {9, 5}, {5, 5}, {2, 2}};
    for (const int spin : {0, 200}) {
        CEkParallelRunner runner;
        ASSERT_TRUE(runner.startup(4, 131072, EkInheritPriority));
        runner.setSpinMicroseconds(spin);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.members << " members, spin " << spin);
            EkPass pass{std::vector<int64_t>(5, 0), std::vector<std::thread::id>(5)};
            runner.runWithCaller(&recordTask, &pass, c.members);
            for (size_t i = 0; i < 5; ++i)
                EXPECT_EQ(pass.counts[i], int(i) < c.expected ? c.expected : 0) << "index " << i;
            EXPECT_EQ(pass.threads[size_t(c.expected - 1)], std::this_thread::get_id());
            // The whole team still answers the next full pass.
            EkPass full{std::vector<int64_t>(5, 0), std::vector<std::thread::id>(5)};
            runner.runWithCaller(&recordTask, &full);
            EXPECT_EQ(full.counts, std::vector<int64_t>(5, 5));
        }
    }
}

TEST(EkParallelRunner, BackToBackPassesNeverLoseAThread)
{
    // Short passes of changing size, with threads that sleep at once, that
    // poll briefly (so they fall asleep just as passes arrive) and that poll
    // through: a lost wake-up would hang, a repeated one would count twice.
    constexpr int kPasses = 3000;
    for (const int spin : {0, 1, 50}) {
        CEkParallelRunner runner;
        ASSERT_TRUE(runner.startup(3, 131072, EkInheritPriority));
        runner.setSpinMicroseconds(spin);
        std::atomic<int> calls{0};
        int expected = 0;
        for (int pass = 0; pass < kPasses; ++pass) {
            const int members = 1 + pass % 4;
            runner.runWithCaller(
                [](void* user, int64_t, int64_t) { ++*static_cast<std::atomic<int>*>(user); },
                &calls, members);
            expected += members;
        }
        EXPECT_EQ(calls, expected) << "spin " << spin;
    }
}

TEST(EkParallelRunner, EveryPassRunsEachOfItsIndicesOnceWhetherTheTeamSleepsOrPolls)
{
    // Seven threads, passes of every size: back to back on a team that
    // sleeps at once or polls only briefly, and spaced past the polling, so
    // that each starts from a sleeping team. Every index of a pass runs
    // once, no other at all (a lost wake-up would hang).
    struct {
        int spin, passes;
        std::chrono::microseconds gap;
    } const cases[] = {{0, 2000, std::chrono::microseconds(0)},
                       {20, 2000, std::chrono::microseconds(0)},
                       {100, 40, std::chrono::microseconds(1000)}};
    for (const auto& c : cases) {
        CEkParallelRunner runner;
        ASSERT_TRUE(runner.startup(7, 131072, EkInheritPriority));
        runner.setSpinMicroseconds(c.spin);
        for (int pass = 0; pass < c.passes; ++pass) {
            const int members = 1 + pass % 8;
            EkCallsPerIndex calls{};
            runner.runWithCaller(&countCall, &calls, members);
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(calls[size_t(i)], i < members ? 1 : 0)
                    << "index " << i << " of " << members << ", spin " << c.spin;
            std::this_thread::sleep_for(c.gap);
        }
    }
}
