// The model caches against the engine's own work: loading the cache of a
// many-parameter effect against reading the same parameters from the effect
// instance, and re-timing the first of 300 caption carrier clips through the
// clip model, which lets every clip of the track re-read its times and take
// its caption along, against the engine clip's speed change followed by one
// cache-sized read per clip.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kClip = ":/default_black.png";
// The effect with the most parameters of the built-in catalogue's common ones.
const char* const kManyParamEffect = "Positioner";

CKSTimeline* currentTimeline()
{
    KSEnsureBenchApplication();
    // Every built-in effect, as the other benchmarks of this process need
    // them: the registry takes one registration only.
    EkRegisterBuiltinEffectsOnce();
    return CKSEngineManager::getInstance()->createDefaultTimeline();
}

void BM_LoadEffectCache_Ek(benchmark::State& state)
{
    CKSTimelineFilter* filter =
        currentTimeline()->addBuiltinTimelineVideoFx(0, 1000000, kManyParamEffect);
    for (auto _ : state) {
        CKSTimelineFilter model(0, 1000000, kManyParamEffect);
        model.loadFromFxInstance(filter->fxInstance(), false);
        benchmark::DoNotOptimize(model.paramCache().size());
    }
    state.counters["params"] = double(filter->paramCache().size());
    delete CKSEngineManager::getInstance();
}

void BM_LoadEffectCache_Engine(benchmark::State& state)
{
    CKSTimelineFilter* filter =
        currentTimeline()->addBuiltinTimelineVideoFx(0, 1000000, kManyParamEffect);
    CEkAppFxInstance* instance = filter->fxInstance();
    for (auto _ : state) {
        std::vector<SEkFxParamInfo> definitions;
        instance->getDescriptor()->getAllParamsInfo(&definitions);
        for (const SEkFxParamInfo& definition : definitions) {
            SEkFxParamVal value;
            benchmark::DoNotOptimize(instance->getParamVal(definition.name, &value));
        }
    }
    delete CKSEngineManager::getInstance();
}

// Clips of one second, each carrying a caption over its span.
CKSVideoTrack* trackOfCarriers(int count)
{
    CKSVideoTrack* track = currentTimeline()->appendVideoTrack();
    for (int i = 0; i < count; ++i) {
        auto* clip = static_cast<CKSVideoClip*>(track->appendClip(kClip));
        clip->changeTrimOutPoint(1000000, false);
        clip->carrierType = CKSVideoClip::CarriesCaption;
    }
    for (int i = 0; i < count; ++i) {
        const CKSClip* clip = track->getClipByIndex(unsigned(i));
        track->addModularCaption("Carried", clip->getInPoint(),
                                 clip->getOutPoint() - clip->getInPoint());
    }
    return track;
}

void BM_ChangeSpeedOfFirstClip_Ek(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfCarriers(300);
    CKSClip* first = track->getClipByIndex(0);
    double speed = 1.0;
    for (auto _ : state) {
        speed = speed == 1.0 ? 2.0 : 1.0;
        first->changeSpeed(speed, false);
    }
    delete CKSEngineManager::getInstance();
}

void BM_ChangeSpeedOfFirstClip_Engine(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfCarriers(300);
    CEkProjTrack* engine = track->engineTrack();
    CEkProjClip* first = engine->getClipByIndex(0);
    double speed = 1.0;
    for (auto _ : state) {
        speed = speed == 1.0 ? 2.0 : 1.0;
        first->changeSpeed(speed, false);
        for (int i = 0; i < engine->getClipCount(); ++i) {
            const CEkProjClip* clip = engine->getClipByIndex(i);
            benchmark::DoNotOptimize(clip->getTrimIn() + clip->getTrimOut() + clip->getInPoint() +
                                     clip->getOutPoint());
        }
    }
    delete CKSEngineManager::getInstance();
}

} // namespace

BENCHMARK(BM_LoadEffectCache_Ek);
BENCHMARK(BM_LoadEffectCache_Engine);
BENCHMARK(BM_ChangeSpeedOfFirstClip_Ek);
BENCHMARK(BM_ChangeSpeedOfFirstClip_Engine);
