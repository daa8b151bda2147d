// The CAF frame caches on a sequence of 120 PNG frames of 640x360, made once
// per run by caftool from a GIF that ffmpeg writes.
//   CafPreload:     the asynchronous preload on a pool of 2 threads, to its
//                   last decode / the synchronous preload of the same frames
//                   on one thread (target: at most 1 / 1.6 = 0.625). Each
//                   run is timed in a fresh child process: both sides then
//                   decode into new pages, which a process reusing the pages
//                   of its last run would otherwise spare one side only.
//   CafCacheMemory: bytes of the frames a cache of capacity 32 holds after
//                   preloading all 120 / capacity times the frame size; the
//                   "time" of this pair is megabytes, so that the ratio prints.
#include "bench/tools/BenchProcess.h"

#include "engine/core/thread/EkThreadPool.h"
#include "engine/media/caf/EkCafAsyncCacheManager.h"
#include "engine/media/caf/EkCafCacheManager.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int32_t kSmallCapacity = 32;

const CEkString& sequence()
{
    static const CEkString path = [] {
        const std::string folder = BenchFolder("caf");
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=640x360:rate=15:duration=8 -y '" +
                 folder + "/source.gif'");
        BenchRun(std::string(EkBuildPath("EK_BENCH_CAFTOOL")) + " '" + folder + "/source.gif' '" +
                 folder + "'");
        return CEkString((folder + "/customimage.caf").c_str());
    }();
    return path;
}

// Seconds that work takes in a child process of its own.
template <typename Work>
double secondsInChild(Work work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        (void)!::write(fds[1], &seconds, sizeof seconds);
        ::_exit(0);
    }
    double seconds = -1;
    (void)!::read(fds[0], &seconds, sizeof seconds);
    ::close(fds[0]);
    ::close(fds[1]);
    ::waitpid(child, nullptr, 0);
    return seconds;
}

void BM_CafPreload_Ek(benchmark::State& state)
{
    sequence();
    for (auto _ : state) {
        state.SetIterationTime(secondsInChild([] {
            CEkThreadPool pool(2, "CafDecodePool");
            CEkCafAsyncCacheManager cache(2048, &pool);
            cache.preload(sequence());
            // Clearing waits for every pending decode.
            cache.clear();
        }));
    }
}

void BM_CafPreload_OneThread(benchmark::State& state)
{
    sequence();
    for (auto _ : state) {
        state.SetIterationTime(secondsInChild([] {
            CEkCafCacheManager cache(2048);
            cache.preload(sequence(), -1);
        }));
    }
}

void reportCafMegabytes(benchmark::State& state, double bytes)
{
    state.SetIterationTime(bytes / 1048576.0);
    state.counters["MiB"] = bytes / 1048576.0;
}

void BM_CafCacheMemory_Ek(benchmark::State& state)
{
    for (auto _ : state) {
        CEkCafCacheManager cache(kSmallCapacity);
        cache.preload(sequence(), -1);
        double bytes = 0;
        for (const SEkCafCacheEntry* entry : cache.store().recency()) {
            SEkImagePosition position;
            entry->frame->GetImagePosition(&position);
            bytes += 4.0 * position.width * position.height;
        }
        reportCafMegabytes(state, bytes);
    }
}

void BM_CafCacheMemory_Budget(benchmark::State& state)
{
    for (auto _ : state)
        reportCafMegabytes(state, 4.0 * kWidth * kHeight * kSmallCapacity);
}

} // namespace

BENCHMARK(BM_CafPreload_Ek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CafPreload_OneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CafCacheMemory_Ek)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CafCacheMemory_Budget)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
