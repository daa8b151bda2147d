// The model caches against the engine's own work: loading the cache of a
// many-parameter effect against reading the same parameters from the effect
// instance, and re-timing the first of 300 caption carrier clips through the
// clip model, which lets every clip of the track re-read its times and take
// its caption along, against the engine clip's speed change followed by one
// cache-sized read per clip (and, for scale, that plus the engine's own move
// of every carried caption).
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
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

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
        auto* clip = static_cast<CKSVideoClip*>(track->appendClip(kKSBenchClip));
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

// What one clip model's cache refresh reads.
void readCacheSized(const CEkProjClip& clip)
{
    benchmark::DoNotOptimize(clip.getTrimIn() + clip.getTrimOut() + clip.getInPoint() +
                             clip.getOutPoint());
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
        for (int i = 0; i < engine->getClipCount(); ++i)
            readCacheSized(*engine->getClipByIndex(i));
    }
    delete CKSEngineManager::getInstance();
}

// The least the engine itself must do for the same edit: the speed change,
// one read per clip and one move of each caption whose clip moved.
void BM_ChangeSpeedOfFirstClip_EngineMovingCaptions(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfCarriers(300);
    auto* engine = static_cast<CEkProjVideoTrack*>(track->engineTrack());
    CEkProjClip* first = engine->getClipByIndex(0);
    std::vector<CEkProjTrackCaption*> captions;
    for (CEkProjTrackCaption* caption = engine->getFirstCaption(); caption;
         caption = engine->getNextCaption(caption))
        captions.push_back(caption);
    std::vector<int64_t> inPoints(size_t(engine->getClipCount()));
    double speed = 1.0;
    for (auto _ : state) {
        for (size_t i = 0; i < inPoints.size(); ++i)
            inPoints[i] = engine->getClipByIndex(int(i))->getInPoint();
        speed = speed == 1.0 ? 2.0 : 1.0;
        first->changeSpeed(speed, false);
        for (int i = 0; i < engine->getClipCount(); ++i) {
            const CEkProjClip* clip = engine->getClipByIndex(i);
            readCacheSized(*clip);
            const int64_t shift = clip->getInPoint() - inPoints[size_t(i)];
            if (shift != 0 && size_t(i) < captions.size())
                captions[size_t(i)]->movePosition(shift);
        }
    }
    delete CKSEngineManager::getInstance();
}

} // namespace

BENCHMARK(BM_LoadEffectCache_Ek);
BENCHMARK(BM_LoadEffectCache_Engine);
BENCHMARK(BM_ChangeSpeedOfFirstClip_Ek);
BENCHMARK(BM_ChangeSpeedOfFirstClip_Engine);
BENCHMARK(BM_ChangeSpeedOfFirstClip_EngineMovingCaptions);
