// Creating all 109 application effect descriptors against creating only the
// engine descriptors they wrap; 10^6 lookups by display name against a
// QHash<QByteArray, int> of the same names.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"

#include <QByteArray>
#include <QHash>
#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kLookups = 1000000;

// Every row of both catalogues: its display name, whether it is a video
// row and the engine effect it wraps. The storyboard engine effects log each
// dependent they cannot make yet, on both sides alike; the log is silenced.
struct SEkCatalogueRow {
    std::string name;
    bool video;
    std::string engineEffect;
};

const std::vector<SEkCatalogueRow>& catalogueRows()
{
    // The rows are built on the first call and kept for the life of the process, so registration
    // and the file read happen once, and pointers into the names stay valid.
    static const std::vector<SEkCatalogueRow> rows = [] {
        EkSetLogFilterLevel(0);
        EkRegisterExistingEngineEffects();
        std::vector<SEkCatalogueRow> all;
        // Column 0 is the display name, column 2 the engine effect and column 4 the video mark.
        // Anything but "yes" in column 4 makes an audio row.
        for (const auto& row : EkReadCatalogueData("catalogue.txt"))
            all.push_back({row[0], row[4] == "yes", row[2]});
        return all;
    }();
    return rows;
}

void BM_CreateAllDescriptors_Ek(benchmark::State& state)
{
    // Fetched ahead of the loop so that the first call's registration and file read stay out of
    // the timing.
    const auto& rows = catalogueRows();
    for (auto _ : state) {
        for (const SEkCatalogueRow& row : rows) {
            // Video and audio names go through separate creation functions, so the row's mark has
            // to pick the one to call.
            CEkAppFxDesc* desc = row.video ? EkCreateAppFxDesc(row.name.c_str())
                                           : EkCreateAudioAppFxDesc(row.name.c_str());
            benchmark::DoNotOptimize(desc);
            delete desc;
        }
    }
}
BENCHMARK(BM_CreateAllDescriptors_Ek)->Unit(benchmark::kMicrosecond);

void BM_CreateAllDescriptors_EngineOnly(benchmark::State& state)
{
    const auto& rows = catalogueRows();
    for (auto _ : state) {
        for (const SEkCatalogueRow& row : rows) {
            IEkEffectDescriptor* descriptor = nullptr;
            if (row.video)
                EkCreateVideoEffectDescriptor(row.engineEffect.c_str(), &descriptor);
            else
                EkCreateAudioEffectDescriptor(row.engineEffect.c_str(), &descriptor);
            benchmark::DoNotOptimize(descriptor);
            // Engine descriptors are given back through Release, where the application descriptors
            // above are deleted.
            descriptor->Release();
        }
    }
}
BENCHMARK(BM_CreateAllDescriptors_EngineOnly)->Unit(benchmark::kMicrosecond);

// The pointers borrow from the static rows and must not be freed.
std::vector<const char*> videoNames()
{
    std::vector<const char*> names;
    for (const SEkCatalogueRow& row : catalogueRows())
        if (row.video)
            names.push_back(row.name.c_str());
    return names;
}

void BM_LookupsByDisplayName_Ek(benchmark::State& state)
{
    const std::vector<const char*> names = videoNames();
    const EkBuiltinAppFxIndex& index = EkBuiltinVideoAppFxIndex();
    for (auto _ : state) {
        size_t found = 0;
        // The index wraps round the names: with 50 names, lookup 120 takes name 20. The list must
        // not be empty, since the remainder by zero is undefined. Counting the hits makes the loop
        // depend on each result.
        for (int i = 0; i < kLookups; ++i)
            found += EkFindAppFxFactory(names[size_t(i) % names.size()], index) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupsByDisplayName_Ek)->Unit(benchmark::kMillisecond);

void BM_LookupsByDisplayName_QHash(benchmark::State& state)
{
    const std::vector<const char*> names = videoNames();
    QHash<QByteArray, int> index;
    // Positions are stored from 1 because QHash::value returns 0 for a missing key. Stored from 0,
    // the first name would look like a miss.
    for (size_t i = 0; i < names.size(); ++i)
        index.insert(QByteArray(names[i]), int(i) + 1);
    for (auto _ : state) {
        size_t found = 0;
        for (int i = 0; i < kLookups; ++i) {
            const char* name = names[size_t(i) % names.size()];
            // fromRawData wraps the characters without copying them, so no key is allocated per
            // lookup. The length is still measured each time, as the caller starts from a plain C
            // string.
            found += index.value(QByteArray::fromRawData(name, int(std::strlen(name)))) != 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupsByDisplayName_QHash)->Unit(benchmark::kMillisecond);

} // namespace
