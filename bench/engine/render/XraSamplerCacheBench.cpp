// Sampler-cache hits through GetSampler, with the caller's release (_Ek),
// beside std::unordered_map lookups of the same descriptions (_UnorderedMap).
// A hit hands the caller a reference, two atomic operations with its
// release; the "Counted" pair makes the map's side take and drop one too, so
// that its ratio shows the cache's own cost.
#include "tests/engine/render/api/XraRecordingBackend.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

// The descriptions effects use: two filters, three mipmap modes, three
// address modes.
std::vector<SXraSamplerDesc> descriptions()
{
    std::vector<SXraSamplerDesc> list;
    for (int32_t filter = 1; filter <= 2; ++filter) {
        for (int32_t mipmap = 0; mipmap <= 2; ++mipmap) {
            for (int32_t address = 0; address <= 2; ++address)
                list.push_back({filter, filter, mipmap, address, address, 0, 0});
        }
    }
    return list;
}

struct SRecordingSetup {
    SRecordingSetup()
        : device(CXraDevice::Create(XraDeviceOpenGL)), context(new XraRecordingContext(device))
    {
        context->MakeCurrent();
        for (const SXraSamplerDesc& d : keys)
            get(d)->release();
    }
    ~SRecordingSetup()
    {
        context->ReleaseCachedResources();
        context->DoneCurrent();
        delete context;
        device->release();
    }
    CXraSampler* get(const SXraSamplerDesc& d) const
    {
        return context->GetSampler(0, d.minFilter, d.magFilter, d.mipmapMode, d.addressU,
                                   d.addressV, d.addressW, d.reserved);
    }

    CXraDevice* device;
    XraRecordingContext* context;
    const std::vector<SXraSamplerDesc> keys = descriptions();
};

void samplerHits(benchmark::State& state)
{
    const SRecordingSetup setup;
    for (auto _ : state) {
        for (const SXraSamplerDesc& d : setup.keys) {
            CXraSampler* sampler = setup.get(d);
            benchmark::DoNotOptimize(sampler);
            sampler->release();
        }
    }
}

void mapLookups(benchmark::State& state, bool counted)
{
    const SRecordingSetup setup;
    std::unordered_map<SXraSamplerDesc, CXraSampler*, SXraSamplerDescHash> map;
    for (const SXraSamplerDesc& d : setup.keys) {
        CXraSampler* sampler = setup.get(d);
        map.emplace(d, sampler);
        sampler->release();
    }
    for (auto _ : state) {
        for (const SXraSamplerDesc& d : setup.keys) {
            CXraSampler* sampler = map.find(d)->second;
            benchmark::DoNotOptimize(sampler);
            if (counted) {
                sampler->addRef();
                sampler->release();
            }
        }
    }
}

void SamplerHits_Ek(benchmark::State& state)
{
    samplerHits(state);
}
void SamplerHits_UnorderedMap(benchmark::State& state)
{
    mapLookups(state, false);
}
void SamplerHitsCounted_Ek(benchmark::State& state)
{
    samplerHits(state);
}
void SamplerHitsCounted_UnorderedMap(benchmark::State& state)
{
    mapLookups(state, true);
}

} // namespace

BENCHMARK(SamplerHits_Ek);
BENCHMARK(SamplerHits_UnorderedMap);
BENCHMARK(SamplerHitsCounted_Ek);
BENCHMARK(SamplerHitsCounted_UnorderedMap);
