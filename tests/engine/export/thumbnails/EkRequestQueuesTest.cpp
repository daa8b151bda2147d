// The engines' request queues between the GUI thread and a worker.
#include "engine/export/thumbnails/EkRequestQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct SCountedRequest {
    int64_t taskId = 0;
};

} // namespace

// A withdrawal that no longer finds a request pending must see it running,
// or a cancel between the worker's take and its start is lost and the
// worker runs the whole request (an engine's destruction then waits for it).
TEST(EkRequestQueues, ARequestGoneFromPendingIsAlreadyRunning)
{
    constexpr int64_t kRequests = 500;
    CEkRequestQueues<SCountedRequest> queues;
    std::atomic<int64_t> running{0};
    std::atomic<int64_t> checked{0};
    std::thread worker([&] {
        for (int64_t id = 1; id <= kRequests; ++id) {
            while (!queues.takeFirstPending(&running))
                std::this_thread::yield();
            while (checked.load() != id)
                std::this_thread::yield();
            running.store(0);
        }
    });
    int64_t missed = 0;
    for (int64_t id = 1; id <= kRequests; ++id) {
        auto request = std::make_unique<SCountedRequest>();
        request->taskId = id;
        bool wasEmpty = false;
        queues.mergeOrAppend(
            std::move(request), [](const SCountedRequest&) { return false; }, &wasEmpty);
        while (queues.hasPending()) {
        }
        missed += running.load() == id ? 0 : 1;
        checked.store(id);
    }
    worker.join();
    EXPECT_EQ(missed, 0);
}

TEST(EkRequestQueues, TakingFromAnEmptyQueueLeavesTheRunningTaskAlone)
{
    CEkRequestQueues<SCountedRequest> queues;
    std::atomic<int64_t> running{7};
    EXPECT_EQ(queues.takeFirstPending(&running), nullptr);
    EXPECT_EQ(running.load(), 7);
}
