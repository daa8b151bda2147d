// A four-key eased float animation evaluated 10^6 times (_Ek; and through
// the effect's getter by name, unpaired) beside the same keys evaluated by a loop that finds the
// segment and calls CEkEasingCurve itself (_Curve), each reporting heap
// allocations per evaluation ("allocs", 0 expected); and building a 2D
// effect-type registry (_Ek) beside inserting the 434 parameter names of the
// built-in vocabulary into a QHash<QString, int> (_QHash).
#include "bench/support/EkCountingAllocator.h"
#include "engine/core/geometry/EkEasingCurve.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>

#include <set>
#include <string>
#include <vector>

namespace {

// The evaluations are 3000 / 1,000,000 = 0.003 apart and run from 0 to 2999.997. kSpan has to
// match the time of the last key, or the loops would cover only part of the animation or run past
// its end.
constexpr int kEvaluations = 1000000;
constexpr double kSpan = 3000.0;

// curveMode shapes the segment from this key to the next one. It is both the number given to
// CEkEasingCurve and an index into kCurveNames.
struct SKey {
    double time;
    double value;
    int curveMode;
};

// The three segments use inOutQuad (3), outCubic (6) and outSine (18). The mode of the last key
// starts no segment.
const SKey kKeys[] = {{0, 0, 3}, {1000, 80, 6}, {2000, -40, 18}, {3000, 10, 0}};
// The order matters: the XML carries the name while the hand-written loop passes the number, so
// entry n has to name the curve that CEkEasingCurve makes for n. Otherwise the two sides would
// ease differently.
const char* const kCurveNames[] = {
    "linear",     "inQuad",     "outQuad",    "inOutQuad", "outInQuad",  "inCubic",    "outCubic",
    "inOutCubic", "outInCubic", "inQuart",    "outQuart",  "inOutQuart", "outInQuart", "inQuint",
    "outQuint",   "inOutQuint", "outInQuint", "inSine",    "outSine"};

std::string animationXml()
{
    std::string xml = "<effect name='transform'><animation paramName='transX'>";
    // Times are written as whole numbers, so a fraction in kKeys would be lost here. Values keep
    // six decimals: 80 becomes "80.000000".
    for (const SKey& key : kKeys)
        xml += "<key time='" + std::to_string(int(key.time)) + "' value='" +
               std::to_string(key.value) + "' curveMode='" + kCurveNames[key.curveMode] + "'/>";
    return xml + "</animation></effect>";
}

// Divides by single evaluations, not by iterations: one allocation in a whole pass of a million
// shows up as 0.000001.
void reportEffectAllocations(benchmark::State& state, uint64_t before)
{
    state.counters["allocs"] = benchmark::Counter(double(EkHeapAllocationCount().load() - before) /
                                                  (double(state.iterations()) * kEvaluations));
    state.SetItemsProcessed(int64_t(state.iterations()) * kEvaluations);
}

// The effect parsed from the keys, its easing curves already made.
struct SAnimatedEffect {
    SAnimatedEffect() : effect(&registry)
    {
        CEkXmlStreamReader reader(CEkString(animationXml().c_str()));
        // There is no end test, because animationXml() is known to contain a start element.
        while (reader.readNext() != CEkXmlStreamReader::StartElement) {
        }
        EkParseStoryboardEffectElement(&effect, reader, 0.0, CEkString(), CEkString());
        // Evaluates once inside the first segment, so that whatever the first call sets up is done
        // before a benchmark reads the allocation counter.
        effect.getFloatParam(name, 500.0, nullptr);
    }

    // Declared before the effect, which keeps a pointer to it from construction on; members are
    // destroyed in reverse order, so the registry also goes last.
    SEkStoryboardEffectDescRegistry registry{false};
    SEkStoryboardEffectInfo effect;
    const CEkString name{"transX"};
};

void BM_EasedAnimation_Ek(benchmark::State& state)
{
    SAnimatedEffect animated;
    // Fetches the animation once by name, which leaves the lookup out of the loop. The reference
    // is valid as long as the effect is.
    const SEkStoryboardParamAnimation& animation = *animated.effect.animations.at(animated.name);
    const SEkExpressionContext context;
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kEvaluations; ++i)
            sum += animation.evaluate(i * (kSpan / kEvaluations), context);
        benchmark::DoNotOptimize(sum);
    }
    reportEffectAllocations(state, before);
}
BENCHMARK(BM_EasedAnimation_Ek)->Unit(benchmark::kMillisecond);

// The same through the effect's getter, which finds the animation by name.
void BM_EasedParameterByName(benchmark::State& state)
{
    SAnimatedEffect animated;
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        double sum = 0.0;
        // Same times as BM_EasedAnimation_Ek, so the difference between the two results is the
        // cost of the getter and its lookup.
        for (int i = 0; i < kEvaluations; ++i)
            sum +=
                animated.effect.getFloatParam(animated.name, i * (kSpan / kEvaluations), nullptr);
        benchmark::DoNotOptimize(sum);
    }
    reportEffectAllocations(state, before);
}
BENCHMARK(BM_EasedParameterByName)->Unit(benchmark::kMillisecond);

void BM_EasedAnimation_Curve(benchmark::State& state)
{
    std::vector<std::unique_ptr<CEkEasingCurve>> curves;
    for (const SKey& key : kKeys) {
        curves.push_back(std::make_unique<CEkEasingCurve>(key.curveMode));
        // A first evaluation ahead of the counter, matching the one in SAnimatedEffect.
        curves.back()->valueForProgress(0.5f);
    }
    const uint64_t before = EkHeapAllocationCount().load();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kEvaluations; ++i) {
            const double t = i * (kSpan / kEvaluations);
            size_t k = 0;
            // Finds the last segment that starts at or before t; the bound stops k at 2 so that k
            // + 1 is still a key. For t = 1500 it passes the key at 1000 and stops before 2000, so
            // k = 1. A time equal to a key's belongs to the segment that begins there.
            while (k + 2 < std::size(kKeys) && kKeys[k + 1].time <= t)
                ++k;
            const SKey& k0 = kKeys[k];
            const SKey& k1 = kKeys[k + 1];
            CEkEasingCurve& curve = *curves[k];
            // The three settings are applied again for each evaluation, so their cost is part of
            // the reference.
            curve.setPeriod(0.5f);
            curve.setAmplitude(1.0f);
            curve.setOvershoot(1.7f);
            // Progress runs from 0 to 1 within the segment. At t = 1500 it is 0.5, outCubic makes
            // 0.875 of it, and the value is 80 + (-40 - 80) * 0.875 = -25.
            const double p = (t - k0.time) / (k1.time - k0.time);
            sum += float(k0.value + (k1.value - k0.value) * curve.valueForProgress(float(p)));
        }
        benchmark::DoNotOptimize(sum);
    }
    reportEffectAllocations(state, before);
}
BENCHMARK(BM_EasedAnimation_Curve)->Unit(benchmark::kMillisecond);

void BM_RegistryBuild_Ek(benchmark::State& state)
{
    for (auto _ : state) {
        // Built and destroyed in each iteration, so both are timed.
        SEkStoryboardEffectDescRegistry registry(false);
        benchmark::DoNotOptimize(registry.typeCount());
    }
}
BENCHMARK(BM_RegistryBuild_Ek)->Unit(benchmark::kMicrosecond);

void BM_RegistryBuild_QHash(benchmark::State& state)
{
    // The 434 parameter names of the 2D and 3D vocabularies, with repeats.
    std::vector<QByteArray> names;
    // A type found in both vocabularies gives its names only once. Different types may still share
    // a parameter name, which is where the repeats come from.
    std::set<std::string> seenTypes;
    for (bool is3D : {false, true}) {
        const SEkStoryboardEffectDescRegistry registry(is3D);
        for (const auto& [typeName, type] : registry.types)
            if (seenTypes.insert(typeName.toQString().toStdString()).second)
                for (const CEkString& param : type->paramNames())
                    names.push_back(param.toQString().toLatin1());
    }
    for (auto _ : state) {
        // A repeated name overwrites its earlier entry, so the hash ends up with no more entries
        // than there are names. Converting each name from Latin-1 to QString happens inside the
        // timed loop.
        QHash<QString, int> hash;
        int i = 0;
        for (const QByteArray& name : names)
            hash.insert(QString::fromLatin1(name), i++);
        benchmark::DoNotOptimize(hash.size());
    }
    // Reports the length of the list, so a change in the vocabularies shows up next to the timing.
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_RegistryBuild_QHash)->Unit(benchmark::kMicrosecond);

} // namespace
