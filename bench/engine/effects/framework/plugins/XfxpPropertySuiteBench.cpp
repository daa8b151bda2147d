// BM_PropertyGetSet: one int written and read back through the property
// suite on an effect descriptor's set (_Ek), beside the same through a
// QHash<int, QVariant> with conversion (_QHash).
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <QHash>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {

void BM_PropertyGetSet_Ek(benchmark::State& state)
{
    auto* host = new CXfxpHost;
    // The suite is fetched through the host record, the way a plugin gets it, so the loop calls
    // through its function pointers.
    auto* suite = static_cast<const EkXfxpPropertySuite*>(
        CXfxpHost::fetchSuite(const_cast<void*>(host->hostRecord()->host), XfxpSuiteProperty));
    // Static, so the record outlives the descriptor that is given its address.
    static const XfxpPlugin record = {};
    auto* descriptor = new CXfxpVideoEffectDescriptor(&record);
    void* set = descriptor->propertySet();
    int value = 0;
    int i = 0;
    for (auto _ : state) {
        // The value runs through 1 to 7 and then 0, so each write differs from the last: the
        // eighth pass stores 8 & 7 = 0.
        suite->propSetInt(set, XfxpPropInputOrientation, 0, ++i & 7);
        suite->propGetInt(set, XfxpPropInputOrientation, 0, &value);
        benchmark::DoNotOptimize(value);
    }
    descriptor->release();
    host->release();
}
BENCHMARK(BM_PropertyGetSet_Ek);

void BM_PropertyGetSet_QHash(benchmark::State& state)
{
    QHash<int, QVariant> properties;
    // Two other properties are present, so the timed key is not alone in the table.
    properties.insert(XfxpPropObjectType, 1);
    properties.insert(XfxpPropEffectKind, 0);
    int value = 0;
    int i = 0;
    for (auto _ : state) {
        // Inserting an existing key replaces its value, so the table stays at three entries
        // however long the loop runs.
        properties.insert(XfxpPropInputOrientation, QVariant(++i & 7));
        value = properties.value(XfxpPropInputOrientation).toInt();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PropertyGetSet_QHash);

} // namespace
