// Filling engine settings from an instance, per value: "AR Scene" (196
// values, every package id set and looked up) against "CC Basic" (49
// values). Each iteration reports its time divided by the instance's value
// count, so the printed ratio is the cost per value; the target is at most 2.
#include "engine/core/text/EkHash.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkAssetPackages.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <unordered_map>

namespace {

// Fills per run: the time per value is short, so a fixed count keeps a run
// near a second.
constexpr int kFills = 40000;

// Installed packages answered from memory, as the package manager's tables
// do: every id has a file for every ratio.
class CEkMemoryAssetPackages : public IEkAssetPackageManager {
public:
    CEkString getARSceneDescriptionPath(const CEkString& id, uint32_t flag) override
    {
        return fileOf(id, flag);
    }
    CEkString getAvatarModelDescriptionPath(const CEkString& id, uint32_t flag) override
    {
        return fileOf(id, flag);
    }
    CEkString getAvatarMaterialDescriptionPath(const CEkString& id, uint32_t flag) override
    {
        return fileOf(id, flag);
    }
    CEkString getMakeupDescriptionPath(const CEkString& id, uint32_t flag) override
    {
        return fileOf(id, flag);
    }
    bool getVideoFxDescription(const CEkString& id, uint32_t flag, CEkString* path,
                               CEkString* effectName) override
    {
        *effectName = CEkString("Storyboard");
        *path = fileOf(id, flag);
        return true;
    }

private:
    CEkString fileOf(const CEkString& id, uint32_t)
    {
        auto found = m_files.find(id);
        if (found == m_files.end())
            found = m_files.emplace(id, CEkString("/packages/") + id + CEkString("/fx.xml")).first;
        return found->second;
    }

    struct SEkStringHash {
        size_t operator()(const CEkString& text) const { return EkHashString(text); }
    };
    std::unordered_map<CEkString, CEkString, SEkStringHash> m_files;
};

// The makeup package ids and the avatar model and material ids.
bool isPackageIdName(const std::string& name)
{
    const auto endsWith = [&](const char* end) {
        const size_t size = std::strlen(end);
        return name.size() >= size && name.compare(name.size() - size, size, end) == 0;
    };
    return endsWith(" Package Id") || endsWith(" Model Id") || endsWith(" Material Id");
}

// Runs one fill per iteration and reports its time per value.
void fillSettingsPerValue(benchmark::State& state, const char* effect, bool setPackageIds)
{
    EkRegisterExistingEngineEffects();
    const EkAppFxDescPtr desc = EkCreateCatalogueDesc(effect);
    const EkAppFxInstancePtr instance(desc->createInstance());
    CEkMemoryAssetPackages packages;
    instance->setAssetPackageManager(&packages);
    // Every display value is the instance's own, so each one is written.
    std::vector<SEkFxParamInfo> params;
    desc->getAllParamsInfo(&params);
    for (const SEkFxParamInfo& param : params)
        if (param.definition.id >= 0)
            instance->setParamValue(param.name, param.definition.defaultValue());
    if (setPackageIds)
        for (const SEkFxParamInfo& param : params) {
            const std::string name = param.name;
            if (name == "Scene Id" || isPackageIdName(name))
                instance->setStringVal(param.name, CEkString("id-") + CEkString(param.name));
        }
    IEkEffectDescriptor* engine = nullptr;
    desc->getEngineEffectDescriptor(&engine);
    const double values = double(desc->getParamCount() - 9); // without the common ones
    for (auto _ : state) {
        IEkEffectSettings* settings = nullptr;
        engine->CreateSettings(&settings);
        const auto start = std::chrono::steady_clock::now();
        instance->setupEffectSettings(settings);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count() / values);
        settings->Release();
    }
    engine->Release();
    instance->releaseEngineEffects(nullptr);
    state.counters["values"] = values;
}

void BM_FillSettingsPerValue_Ek(benchmark::State& state)
{
    fillSettingsPerValue(state, "AR Scene", true);
}
BENCHMARK(BM_FillSettingsPerValue_Ek)
    ->UseManualTime()
    ->Iterations(kFills)
    ->Unit(benchmark::kNanosecond);

void BM_FillSettingsPerValue_CCBasic(benchmark::State& state)
{
    fillSettingsPerValue(state, "CC Basic", false);
}
BENCHMARK(BM_FillSettingsPerValue_CCBasic)
    ->UseManualTime()
    ->Iterations(kFills)
    ->Unit(benchmark::kNanosecond);

} // namespace
