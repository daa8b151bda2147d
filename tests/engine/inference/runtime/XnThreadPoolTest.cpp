/*
 * Checks how a thread pool deals parts to threads, how its workers end, where they are pinned and
 * what happens when some cannot start. With n threads, part p runs on thread p modulo n, the
 * calling thread being thread 0. RunAndRecord notes who ran what, and one table of expected deals
 * serves both kinds of pool. Pools with sleeping workers share work at any time, while the others
 * share only between Activate and Deactivate and otherwise run everything on the caller. Worker
 * ends are counted by thread-local markers.
 */
#include "engine/inference/runtime/XnThreadPool.h"

#include "engine/inference/runtime/XnCpuList.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSanitizerBuild.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using Parts = std::vector<int32_t>;

// Which parts each thread ran, in the order it ran them: the calling thread
// under the key "caller", the workers in ascending order of their first part.
struct Deal {
    Parts caller;
    std::vector<Parts> workers;
    bool operator==(const Deal& other) const
    {
        return caller == other.caller && workers == other.workers;
    }
};

// Lets a failed comparison print a readable deal, such as "caller {0 2 4 } worker {1 3 }".
std::ostream& operator<<(std::ostream& out, const Deal& deal)
{
    const auto print = [&](const Parts& parts) {
        out << "{";
        for (int32_t part : parts)
            out << part << " ";
        out << "}";
    };
    out << "caller ";
    print(deal.caller);
    for (const Parts& parts : deal.workers) {
        out << " worker ";
        print(parts);
    }
    return out;
}

// Runs `count` parts and sorts them by the thread that ran them. It relies on Enqueue returning
// only after the parts have finished, because the map is then read without the lock. A thread that
// ran no part has no entry, so idle workers are missing from the result.
Deal RunAndRecord(CXnThreadPool& pool, int32_t count)
{
    std::mutex mutex;
    std::map<std::thread::id, Parts> byThread;
    pool.Enqueue({[&](int32_t part) {
                      // Parts run at the same time and share the map. The lock does not disturb
                      // the order within a thread, as each thread appends its own parts one after
                      // another.
                      std::lock_guard<std::mutex> lock(mutex);
                      byThread[std::this_thread::get_id()].push_back(part);
                  },
                  count});
    Deal deal;
    for (auto& [thread, parts] : byThread) {
        if (thread == std::this_thread::get_id())
            deal.caller = parts;
        else
            deal.workers.push_back(parts);
    }
    // The map is ordered by thread id, which says nothing about a worker's number. Sorting by
    // first part makes the result the same on each run.
    std::sort(deal.workers.begin(), deal.workers.end());
    return deal;
}

struct DealCase {
    int threads;
    int32_t parts;
    Deal expected;
};

const std::vector<DealCase>& DealCases()
{
    // With 4 threads and 10 parts the caller gets 0, 4 and 8, and the last worker gets 3 and 7.
    // Three parts leave one worker idle. Thread counts of 0 and -3 act as one thread, so the
    // caller runs everything.
    static const std::vector<DealCase> cases = {
        {4, 10, {{0, 4, 8}, {{1, 5, 9}, {2, 6}, {3, 7}}}},
        {4, 3, {{0}, {{1}, {2}}}},
        {4, 4, {{0}, {{1}, {2}, {3}}}},
        {2, 5, {{0, 2, 4}, {{1, 3}}}},
        {4, 1, {{0}, {}}},
        {4, 0, {{}, {}}},
        {0, 8, {{0, 1, 2, 3, 4, 5, 6, 7}, {}}},
        {-3, 3, {{0, 1, 2}, {}}},
    };
    return cases;
}

// Counts the workers that ended: each worker that ran a part arms its
// thread's marker, whose destructor runs as the thread ends.
std::atomic<int> g_endedWorkers{0};
struct EndMarker {
    bool armed = false;
    ~EndMarker()
    {
        if (armed)
            ++g_endedWorkers;
    }
};
// One marker per thread. The caller's marker is never armed, so the end of the calling thread is
// not counted.
thread_local EndMarker t_endMarker;

// Runs a part on every thread, arming the workers' markers.
void ArmWorkers(CXnThreadPool& pool)
{
    const std::thread::id caller = std::this_thread::get_id();
    // As many parts as threads gives each thread exactly one. A pool that is not sharing would run
    // them all on the caller and arm nothing.
    pool.Enqueue({[&](int32_t) {
                      if (std::this_thread::get_id() != caller)
                          t_endMarker.armed = true;
                  },
                  pool.ThreadCount()});
}

// Runs the probe program in a process of its own, so that limits set by `wrapper` do not touch the
// test. Error output is merged in, which lets log lines be searched together with the results.
std::string RunProbe(const std::string& wrapper, const std::string& arguments)
{
    return EkReadCommandOutput(wrapper + " " + EkBuildPath("XN_THREAD_POOL_PROBE") + " " +
                               arguments + " 2>&1");
}

} // namespace

TEST(XnThreadPool, SleepingWorkersTakeEveryThreadCountthPart)
{
    for (const DealCase& c : DealCases()) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.parts) + " parts");
        CXnThreadPool pool(c.threads, CXnThreadPool::SleepingWorkers);
        EXPECT_EQ(pool.ThreadCount(), std::max(c.threads, 1));
        // Repeated rounds show that workers go back to waiting and get the same share again.
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(RunAndRecord(pool, c.parts), c.expected);
    }
}

TEST(XnThreadPool, DestructionReturnsAfterEveryWaitingWorkerEnded)
{
    for (const uint32_t flags : {0u, uint32_t(CXnThreadPool::SleepingWorkers)}) {
        // The counter is shared by the tests and the loop's rounds, so it is reset before the pool
        // exists.
        g_endedWorkers = 0;
        {
            CXnThreadPool pool(5, flags);
            pool.Activate();
            ArmWorkers(pool);
            pool.Deactivate(); // the workers go back to waiting on the wake condition
        }
        // Read after the block has destroyed the pool. Five threads are the caller and 4 workers,
        // and a destructor that returned early could leave the count lower.
        EXPECT_EQ(g_endedWorkers.load(), 4) << flags;
    }
}

TEST(XnCpuList, HighestProcessorsFirstAndMasksWithoutTheLast)
{
    struct Case {
        int n, processors;
        std::vector<int> cpus;
        uint64_t mask;
    };
    // The mask holds each listed processor but the last: 7, 6 and 5 of {7, 6, 5, 4} give 0xe0. A
    // single processor therefore gives 0. Numbers from 64 up wrap around, so 65 and 64 set bits 1
    // and 0, which gives 0x3.
    const std::vector<Case> cases = {
        {4, 8, {7, 6, 5, 4}, 0xe0},
        {4, 2, {1, 0}, 0x2},
        {2, 8, {7, 6}, 0x80},
        {1, 8, {7}, 0},
        {0, 8, {}, 0},
        {-1, 8, {}, 0},
        {3, 0, {}, 0},
        {3, 66, {65, 64, 63}, 0x3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " of " + std::to_string(c.processors));
        EXPECT_EQ(XnCpuListFor(c.n, c.processors), c.cpus);
        EXPECT_EQ(XnWorkerAffinityMask(c.cpus), c.mask);
    }
    const long processors = sysconf(_SC_NPROCESSORS_CONF);
    EXPECT_EQ(XnCpuList(3), XnCpuListFor(3, int(processors)));
}

TEST(XnThreadPool, PinnedWorkersRunOnTheirMaskOrUnpinnedWhenItIsRefused)
{
    const std::vector<int> cpus = XnCpuList(3);
    // With fewer than two processors in the list the mask is empty.
    if (cpus.size() < 2)
        GTEST_SKIP() << "one processor: nothing to pin";
    cpu_set_t process;
    // The affinity of the calling thread, which new threads inherit. Workers must still have it if
    // pinning was refused.
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);

    EkLogCapture capture;
    std::mutex mutex;
    std::vector<cpu_set_t> seen;
    {
        CXnThreadPool pool(3, CXnThreadPool::PinWorkers | CXnThreadPool::SleepingWorkers);
        pool.Enqueue({[&](int32_t part) {
                          cpu_set_t set;
                          sched_getaffinity(0, sizeof set, &set);
                          std::lock_guard<std::mutex> lock(mutex);
                          // Part 0 runs on the caller, which is not pinned. Parts 1 and 2 bring in
                          // one set from each worker.
                          if (part != 0)
                              seen.push_back(set);
                      },
                      3});
    }
    ASSERT_EQ(seen.size(), 2u);
    const uint64_t mask = XnWorkerAffinityMask(cpus);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (mask & (uint64_t(1) << cpu))
            CPU_SET(cpu, &pinned);
    }
    // The system may refuse the mask, for instance where the process is confined to other
    // processors. The log then tells which outcome to expect. Both workers share the whole mask
    // and are not tied to one processor each.
    const bool refused = capture.contains("SetThreadAffinityMask() failed! errno=0x");
    for (const cpu_set_t& set : seen)
        EXPECT_TRUE(CPU_EQUAL(&set, refused ? &process : &pinned));
}

// Each thread's stack is reserved from the address space; a limit leaves
// room for the first few only. Sanitizers reserve far more and cannot run so.
TEST(XnThreadPool, WorkersThatCannotStartLowerTheThreadCount)
{
    if (EkTestRunsUnderSanitizer())
        GTEST_SKIP() << EkTestSanitizerName() << " needs an unlimited address space";
    // Each stack reserves 256 MiB out of 1 GiB of address space, so fewer than four workers can
    // start although 12 threads are asked for.
    const std::string output = RunProbe("prlimit --stack=268435456 --as=1073741824", "12 2 30");
    const size_t threads = output.find("threads=");
    ASSERT_NE(threads, std::string::npos) << output;
    // Skips the 8 characters of "threads=", and atoi stops at the first character that is not a
    // digit.
    const int count = std::atoi(output.c_str() + threads + 8);
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 12);
    // Workers are numbered from 1, so the first one that fails has the number of threads left,
    // caller included: if workers 1 and 2 started, the count is 3 and worker 3 is reported.
    EXPECT_NE(output.find("Thread pool: worker " + std::to_string(count) +
                          " of 11 could not be "
                          "started"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("runs=" + std::string(30, '1') + "\n"), std::string::npos) << output;
}

TEST(XnThreadPoolSpinning, ActiveWorkersTakeEveryThreadCountthPart)
{
    for (const DealCase& c : DealCases()) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.parts) + " parts");
        CXnThreadPool pool(c.threads, 0);
        // Without this call a pool created with flags 0 would run the parts on the caller, and the
        // deals with workers would not match.
        pool.Activate();
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(RunAndRecord(pool, c.parts), c.expected);
        pool.Deactivate();
    }
}

TEST(XnThreadPoolSpinning, AnInactivePoolRunsEverythingOnTheCallerInOrder)
{
    CXnThreadPool pool(4, 0);
    const Deal inline8{{0, 1, 2, 3, 4, 5, 6, 7}, {}};
    EXPECT_EQ(RunAndRecord(pool, 8), inline8);
    pool.Activate();
    pool.Deactivate();
    // Deactivate has to bring back the state from before Activate, with the caller taking the
    // parts in ascending order.
    EXPECT_EQ(RunAndRecord(pool, 8), inline8);
    // Sleeping pools ignore both calls and always share.
    CXnThreadPool sleeping(2, CXnThreadPool::SleepingWorkers);
    sleeping.Deactivate();
    EXPECT_EQ(RunAndRecord(sleeping, 2), (Deal{{0}, {{1}}}));
}

TEST(XnThreadPoolSpinning, DestroyingAnActivePoolReturnsAfterTheWorkersEnded)
{
    g_endedWorkers = 0;
    {
        CXnThreadPool pool(4, 0);
        pool.Activate();
        // The pool is still active when the block ends, so the destructor itself has to stop
        // workers that were never told to go back to waiting. Four threads mean 3 workers.
        ArmWorkers(pool);
    }
    EXPECT_EQ(g_endedWorkers.load(), 3);
}
