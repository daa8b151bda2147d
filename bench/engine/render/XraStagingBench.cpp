// A frame of 10,000 mixed buffer writes (half UploadData, half MapBuffer)
// and a commit through a warm staging pool (_Ek), beside the same memcpys
// into one preallocated buffer (_Memcpy). "--ek_write_bytes=N" writes N
// bytes each time instead of the mixed sizes of 64 to 4063 bytes.
#include "bench/support/EkBenchOptions.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "tests/engine/render/api/XraRecordingBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kStagingWrites = 10000;
constexpr int32_t kBufferBytes = 64 << 20;

struct SWrite {
    int32_t offset;
    int32_t length;
};

std::vector<SWrite> frameWrites()
{
    const int fixed = std::atoi(EkBenchOption("write_bytes", "0"));
    std::vector<SWrite> writes;
    int32_t offset = 0;
    for (int i = 0; i < kStagingWrites; ++i) {
        const int32_t length = fixed > 0 ? fixed : 64 + (i * 97) % 4000;
        if (offset + length > kBufferBytes)
            offset = 0;
        writes.push_back({offset, length});
        offset += length;
    }
    return writes;
}

void StagedWrites_Ek(benchmark::State& state)
{
    CXraDevice* device = CXraDevice::Create(XraDeviceOpenGL);
    auto* context = new XraRecordingContext(device);
    context->MakeCurrent();
    context->writeUploads = false;
    CXraBuffer* buffer =
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kBufferBytes);
    const std::vector<SWrite> writes = frameWrites();
    const std::vector<uint8_t> source(8192, 0x5a);
    const auto frame = [&] {
        for (size_t i = 0; i < writes.size(); ++i) {
            const SWrite& w = writes[i];
            if (i % 2) {
                buffer->UploadData(w.offset, source.data(), w.length);
            }
            else {
                CXraMappedBuffer mapped(buffer, w.offset, w.length);
                std::memcpy(mapped.Data(), source.data(), size_t(w.length));
            }
        }
        context->CommitBufferUploads();
    };
    frame(); // warm-up: the pool holds a block for every write from here on
    for (auto _ : state)
        frame();
    buffer->release();
    context->DoneCurrent();
    delete context;
    device->release();
}

void StagedWrites_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> destination(static_cast<size_t>(kBufferBytes));
    const std::vector<SWrite> writes = frameWrites();
    const std::vector<uint8_t> source(8192, 0x5a);
    for (auto _ : state) {
        for (const SWrite& w : writes)
            std::memcpy(destination.data() + w.offset, source.data(), size_t(w.length));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(StagedWrites_Ek);
BENCHMARK(StagedWrites_Memcpy);
