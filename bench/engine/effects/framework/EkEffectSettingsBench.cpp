// Creating a settings object and setting and reading 50 values of mixed
// kinds, against the same work on a QHash of QVariants.
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <QHash>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {

// The descriptor and both benchmarks derive a value's id and kind from its index by the same rule,
// (i + 1) x 100 and i % 4, so a change to one switch must be made in all of them. Fifty values
// give 13 ints, 13 floats, 12 booleans and 12 menus.
constexpr int kValueCount = 50;

// 50 parameters: ints, floats, bools and menus in turn, ids 100 to 5000.
class EkBenchParamsDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x03; }

protected:
    void defineParameters() override
    {
        for (int i = 0; i < kValueCount; ++i) {
            const int32_t id = (i + 1) * 100;
            switch (i % 4) {
            case 0:
                defineIntParam(id, 0, 0, 1000);
                break;
            case 1:
                defineFloatParam(id, 0.0, 0.0, 1000.0);
                break;
            case 2:
                defineBooleanParam(id, false);
                break;
            default:
                defineMenuParam(id, 0, 8);
                break;
            }
        }
    }
};

void BM_Settings50Values_Ek(benchmark::State& state)
{
    IEkEffectDescriptor* descriptor = nullptr;
    // One descriptor serves every iteration and is made outside the loop, so defining the
    // parameters here is not part of the repeated work.
    EkCreateBuiltinVideoEffectDescriptor<EkBenchParamsDesc>("bench params", &descriptor);
    for (auto _ : state) {
        IEkEffectSettings* settings = nullptr;
        descriptor->CreateSettings(&settings);
        for (int i = 0; i < kValueCount; ++i) {
            const int32_t id = (i + 1) * 100;
            switch (i % 4) {
            case 0:
                // Ints run from 0 to 48 and the floats below from 0.5 to 24.5, all inside the 0 to
                // 1000 ranges the descriptor defines.
                settings->SetIntVal(id, i);
                break;
            case 1:
                settings->SetFloatVal(id, i * 0.5);
                break;
            case 2:
                settings->SetBooleanVal(id, true);
                break;
            default:
                settings->SetMenuVal(id, 3);
                break;
            }
        }
        // When every value reads back as written, the ints add 312, the floats 162.5, the booleans
        // 12 and the menus 36, so the sum is 522.5 on both sides.
        double sum = 0;
        for (int i = 0; i < kValueCount; ++i) {
            const int32_t id = (i + 1) * 100;
            switch (i % 4) {
            case 0:
                sum += settings->GetIntVal(id);
                break;
            case 1:
                sum += settings->GetFloatVal(id);
                break;
            case 2:
                sum += settings->GetBooleanVal(id);
                break;
            default:
                sum += settings->GetMenuVal(id);
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
        // Released inside the loop, so giving up the settings object is timed along with creating
        // it.
        settings->Release();
    }
    descriptor->Release();
}
BENCHMARK(BM_Settings50Values_Ek);

void BM_Settings50Values_QHash(benchmark::State& state)
{
    for (auto _ : state) {
        // Allocated on the heap and deleted in each iteration, so this side also pays for creating
        // and destroying its container. It starts empty with no reserve, so growing the table
        // while inserting is timed too.
        auto* values = new QHash<int, QVariant>();
        for (int i = 0; i < kValueCount; ++i) {
            const int id = (i + 1) * 100;
            switch (i % 4) {
            case 0:
                values->insert(id, i);
                break;
            case 1:
                values->insert(id, i * 0.5);
                break;
            case 2:
                values->insert(id, true);
                break;
            default:
                // The unsigned literal makes the variant hold an unsigned int, the type that
                // toUInt reads back below without a conversion.
                values->insert(id, 3u);
                break;
            }
        }
        double sum = 0;
        for (int i = 0; i < kValueCount; ++i) {
            const int id = (i + 1) * 100;
            switch (i % 4) {
            case 0:
                // value() returns a copy of the variant, or an invalid one for a missing id, which
                // would add 0 to the sum rather than fail.
                sum += values->value(id).toInt();
                break;
            case 1:
                sum += values->value(id).toDouble();
                break;
            case 2:
                sum += values->value(id).toBool();
                break;
            default:
                sum += values->value(id).toUInt();
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
        delete values;
    }
}
BENCHMARK(BM_Settings50Values_QHash);

} // namespace
