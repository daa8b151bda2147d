// Reads and writes of effect parameters by name (_Ek) beside the same by-name
// traffic through a QHash<QByteArray, QVariant> (_QHash); and evaluating a
// parameter of 2,000 keyframes (_Ek) beside one of 1,000 (_HalfKeyframes),
// which a search keeps close to 1.
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The same 24 names serve the descriptor and both read and write loops, so each loop asks for
// parameters that exist.
std::vector<std::string> paramNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i)
        names.push_back("Parameter Number " + std::to_string(i));
    return names;
}

class BenchDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Bench Fx"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override
    {
        // The id is raised before use, so the parameters get 200, 300 and so on up to 2500.
        int id = 100;
        for (const std::string& name : paramNames())
            addParam(name.c_str(), SEkFxParamDef::forFloat(id += 100, 0.0, -1e9, 1e9));
    }
};

// Owns the engine descriptor and the effect descriptor initialised with it. Instances made from
// `desc` must be released before this goes out of scope.
struct Bench {
    Bench() { desc.init(engine); }
    ~Bench() { engine->Release(); }

    BenchEngine* engine = new BenchEngine;
    BenchDesc desc;
};

void ParamReadWrite_Ek(benchmark::State& state)
{
    Bench bench;
    CEkAppFxInstance* fx = bench.desc.createInstance();
    const std::vector<std::string> names = paramNames();
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            fx->setFloatVal(name.c_str(), sum);
            sum += fx->getFloatVal(name.c_str());
        }
    }
    benchmark::DoNotOptimize(sum);
    // The instance gives up its engine effects first and is then released, while `bench` is still
    // alive.
    fx->releaseEngineEffects(nullptr);
    fx->release();
}

void ParamReadWrite_QHash(benchmark::State& state)
{
    QHash<QByteArray, QVariant> values;
    const std::vector<std::string> names = paramNames();
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            // The first iteration inserts the 24 keys and later ones replace their values. A key
            // is built for each write and again for each read.
            values.insert(QByteArray(name.c_str()), QVariant(sum));
            sum += values.value(QByteArray(name.c_str())).toDouble();
        }
    }
    benchmark::DoNotOptimize(sum);
}

void evaluateKeyframes(benchmark::State& state, int keyframes)
{
    Bench bench;
    CEkAppFxInstance* fx = bench.desc.createInstance();
    // Keyframes lie 1000 apart with values cycling from 0 to 6: keyframe 8 is at 8000 with value
    // 1.
    for (int i = 0; i < keyframes; ++i)
        fx->setKeyframe("Parameter Number 0", int64_t(i) * 1000, SEkFxParamVal::fromFloat(i % 7));
    int64_t time = 0;
    double sum = 0;
    for (auto _ : state) {
        sum += fx->getFloatValAtTime("Parameter Number 0", time);
        // Each step jumps nearly eight keyframes and wraps at the end, so lookups spread over the
        // whole curve instead of hitting one spot. The second time, 7919, falls between keyframes
        // 7 and 8.
        time = (time + 7919) % (int64_t(keyframes) * 1000);
    }
    benchmark::DoNotOptimize(sum);
    fx->releaseEngineEffects(nullptr);
    fx->release();
}

void KeyframeEvaluation_Ek(benchmark::State& state)
{
    evaluateKeyframes(state, 2000);
}

void KeyframeEvaluation_HalfKeyframes(benchmark::State& state)
{
    evaluateKeyframes(state, 1000);
}

BENCHMARK(ParamReadWrite_Ek);
BENCHMARK(ParamReadWrite_QHash);
BENCHMARK(KeyframeEvaluation_Ek);
BENCHMARK(KeyframeEvaluation_HalfKeyframes);

} // namespace
