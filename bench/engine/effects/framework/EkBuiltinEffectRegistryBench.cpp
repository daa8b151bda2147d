// 10^6 registry lookups over the 89 video effect names, against a std::map
// keyed by std::string over the same names.
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLookups = 1000000;

const char* const kNames[] = {"host_gpu_copier",
                              "host_copier",
                              "gpu_resizer",
                              "gpu_transform2d",
                              "gpu_compositor",
                              "gpu_positioner",
                              "basic cc",
                              "beauty",
                              "basicimageadjust",
                              "fast blur",
                              "gaussian blur",
                              "dir blur",
                              "zoom blur",
                              "spiral blur",
                              "lut",
                              "color remap",
                              "distortion",
                              "horror",
                              "grid",
                              "sharpen",
                              "shape",
                              "water ripple",
                              "noise wave",
                              "tangent field",
                              "cartoon",
                              "page curl",
                              "video fade",
                              "storyboard",
                              "storyboard wipe",
                              "storyboard3d",
                              "particle",
                              "master keyer",
                              "set alpha",
                              "vignette",
                              "camera distortion",
                              "optical compensation",
                              "signal generator",
                              "texture style",
                              "texture warp",
                              "noise",
                              "static frame",
                              "fill color",
                              "color offset",
                              "tint",
                              "chromatic aberration",
                              "edge",
                              "definition",
                              "denoise",
                              "bilateral filter",
                              "surface blur",
                              "highpass",
                              "xy derivative",
                              "mosaic",
                              "inflation",
                              "freckle",
                              "neat",
                              "local highlight",
                              "point net",
                              "segmentation edge",
                              "line refiner",
                              "line color",
                              "line stroking",
                              "particle blur",
                              "glitter",
                              "mask generator",
                              "shape mask",
                              "blend with mask",
                              "video echo",
                              "panoramic mapping",
                              "vr rotation",
                              "custom gpu",
                              "plugin video fx",
                              "ar scene",
                              "segmentation",
                              "custom avatar",
                              "human mask",
                              "advanced beauty",
                              "general warp",
                              "specific warp",
                              "makeup",
                              "skin color",
                              "line",
                              "multi shots",
                              "emptiness",
                              "hdr",
                              "kaleido",
                              "liquefaction",
                              "pixel gap fill",
                              "outer glow"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// Each lookup ends in the entry's function; both sides call this one.
EkResult answerFound(const char*, IEkEffectDescriptor** descriptor)
{
    *descriptor = nullptr;
    return EkOk;
}

const std::vector<SEkBuiltinVideoEffectEntry>& rows()
{
    static const std::vector<SEkBuiltinVideoEffectEntry> entries = [] {
        std::vector<SEkBuiltinVideoEffectEntry> all;
        for (const char* name : kNames)
            all.push_back({name, answerFound, nullptr});
        return all;
    }();
    return entries;
}

void BM_RegistryLookups_Ek(benchmark::State& state)
{
    static const bool registered = [] {
        EkRegisterTestVideoEffects({rows().data(), rows().size()});
        return true;
    }();
    (void)registered;
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookups; ++i) {
            IEkEffectDescriptor* descriptor = nullptr;
            found +=
                EkCreateVideoEffectDescriptor(kNames[size_t(i) % kNameCount], &descriptor) == EkOk;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RegistryLookups_Ek)->Unit(benchmark::kMillisecond);

void BM_RegistryLookups_StdMap(benchmark::State& state)
{
    std::map<std::string, const SEkBuiltinVideoEffectEntry*> registry;
    for (const SEkBuiltinVideoEffectEntry& entry : rows())
        registry.emplace(entry.name, &entry);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookups; ++i) {
            IEkEffectDescriptor* descriptor = nullptr;
            const auto entry = registry.find(kNames[size_t(i) % kNameCount]);
            found += entry != registry.end() &&
                     entry->second->createDescriptor(entry->first.c_str(), &descriptor) == EkOk;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RegistryLookups_StdMap)->Unit(benchmark::kMillisecond);

} // namespace
