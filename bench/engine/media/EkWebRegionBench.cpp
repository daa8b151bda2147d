// Sequential reading of a 64 MiB web resource from a loopback server of our
// own (tests/support/web/ek_web_test_server.py):
//   RegionRead: the region web reader I/O read to the end by an engine
//               thread (a new manager each time, so no block is held) /
//               curl -s -o /dev/null on the same address
#include "bench/engine/media/EkWebBenchSupport.h"

#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"
#include "engine/media/web/EkWebReaderManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int64_t kResourceSize = 64 << 20;

// The server over a folder holding the resource; its address.
const std::string& resourceUrl()
{
    static QProcess server;
    static const std::string url = [] {
        const std::string folder = BenchFolder("web");
        BenchRun("head -c " + std::to_string(kResourceSize) + " /dev/urandom > '" + folder +
                 "/resource.bin'");
        return EkBenchStartWebServer(folder, server) + "/ok/resource.bin";
    }();
    return url;
}

// Reads the whole resource on an engine-like thread while this thread runs
// the event loop; the bytes read.
int64_t readThroughRegionIO(const std::string& url)
{
    CEkWebReaderManager manager;
    int64_t total = 0;
    EkBenchRunOffGuiThread([&] {
        auto io = EkCreateCustomFFMpegIO(CEkString(url.c_str()), true, &manager);
        std::vector<uint8_t> buffer(EkCustomIOBufferSize);
        for (int32_t got; io && (got = io->read(buffer.data(), int32_t(buffer.size()))) > 0;)
            total += got;
    });
    return total;
}

void BM_RegionRead_Ek(benchmark::State& state)
{
    const std::string& url = resourceUrl();
    for (auto _ : state) {
        if (readThroughRegionIO(url) != kResourceSize) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kResourceSize);
}

void BM_RegionRead_Curl(benchmark::State& state)
{
    const std::string& url = resourceUrl();
    for (auto _ : state) {
        if (!BenchRun("curl -s -o /dev/null '" + url + "'")) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kResourceSize);
}

} // namespace

BENCHMARK(BM_RegionRead_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionRead_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();
