// The CAF frame caches on a sequence of 120 PNG frames of 640x360, made once
// per run by caftool from a GIF that ffmpeg writes.
//   CafPreload:     the asynchronous preload on a pool of 2 threads, to its
//                   last decode / the synchronous preload of the same frames
//                   on one thread (target: at most 1 / 1.6 = 0.625).
//   CafCacheMemory: bytes of the frames a cache of capacity 32 holds after
//                   preloading all 120 / capacity times the frame size; the
//                   "time" of this pair is megabytes, so that the ratio prints.
#include "bench/tools/BenchProcess.h"

#include "engine/core/EkThreadPool.h"
#include "engine/media/EkCafAsyncCacheManager.h"
#include "engine/media/EkCafCacheManager.h"

#include <benchmark/benchmark.h>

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
        BenchRun(std::string(EK_BENCH_CAFTOOL) + " '" + folder + "/source.gif' '" + folder + "'");
        return CEkString((folder + "/customimage.caf").c_str());
    }();
    return path;
}

void BM_CafPreload_Ek(benchmark::State& state)
{
    CEkThreadPool pool(2, "CafDecodePool");
    CEkCafAsyncCacheManager cache(2048, &pool);
    for (auto _ : state) {
        cache.preload(sequence());
        // Clearing waits for every pending decode.
        cache.clear();
    }
}

void BM_CafPreload_OneThread(benchmark::State& state)
{
    CEkCafCacheManager cache(2048);
    for (auto _ : state) {
        cache.preload(sequence(), -1);
        cache.clear();
    }
}

void reportMegabytes(benchmark::State& state, double bytes)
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
        reportMegabytes(state, bytes);
    }
}

void BM_CafCacheMemory_Budget(benchmark::State& state)
{
    for (auto _ : state)
        reportMegabytes(state, 4.0 * kWidth * kHeight * kSmallCapacity);
}

} // namespace

BENCHMARK(BM_CafPreload_Ek)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CafPreload_OneThread)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CafCacheMemory_Ek)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CafCacheMemory_Budget)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
