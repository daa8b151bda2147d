// 10^6 registry lookups over the 89 video effect names, against a std::map
// keyed by std::string over the same names.
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "tests/engine/effects/framework/EkBuiltinEffectNames.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Both benchmarks make this many lookups in each timed iteration, cycling through the names by
// index modulo the table size. With 89 names, 1,000,000 = 89 x 11,235 + 85, so the first 85 names
// are looked up once more than the rest.
constexpr int kLookups = 1000000;

const char* const* const kNames = kVideoEffectNames;
constexpr size_t kNameCount = sizeof(kVideoEffectNames) / sizeof(kVideoEffectNames[0]);

// Each lookup ends in the entry's function; both sides call this one.
EkResult answerFound(const char*, IEkEffectDescriptor** descriptor)
{
    *descriptor = nullptr;
    return EkOk;
}

// Built on the first call and kept for the whole run; the map benchmark stores pointers into this
// vector, so it must not be resized or rebuilt.
const std::vector<SEkBuiltinVideoEffectEntry>& rows()
{
    static const std::vector<SEkBuiltinVideoEffectEntry> entries = [] {
        std::vector<SEkBuiltinVideoEffectEntry> all;
        for (const char* name : kVideoEffectNames)
            all.push_back({name, answerFound, nullptr});
        return all;
    }();
    return entries;
}

void BM_RegistryLookups_Ek(benchmark::State& state)
{
    // The benchmark library may call this function several times while it picks an iteration
    // count; the static initialiser registers the rows only once.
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
            // The map's key is std::string, so each find builds a temporary string from the C
            // string, and that cost is part of the timing.
            const auto entry = registry.find(kNames[size_t(i) % kNameCount]);
            // The end test comes first, so a missing name adds 0 without dereferencing end().
            found += entry != registry.end() &&
                     entry->second->createDescriptor(entry->first.c_str(), &descriptor) == EkOk;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RegistryLookups_StdMap)->Unit(benchmark::kMillisecond);

} // namespace
