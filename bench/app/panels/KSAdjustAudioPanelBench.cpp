// The adjust and audio panels against the model alone: one adjust slider
// step (the write and the preview seek its change signal asks for) against
// the filter's own write and the same seek; binding a clip to the panels
// against reading the values they show through the model; and the resident
// memory over 10,000 slider steps.
#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kAdjustParams[] = {"Brightness", "Contrast",   "Saturation",
                                     "Highlight",  "Shadow",     "Blackpoint"};
constexpr int64_t kSeekTime = 500000;

// A still clip with the default raw effects a placed clip gets, on the
// current timeline.
struct SKSPanelBench {
    SKSPanelBench()
    {
        // The preview's seeks reach a live window, as in the editor; a
        // stand-in one takes the frames without a display.
        EkStandInContainer::install();
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        liveWindow.viewWidth = 640;
        liveWindow.viewHeight = 360;
        manager->connectTimelineWithLiveWindow(timeline, liveWindow.widget());
        clip = static_cast<CKSVideoClip*>(timeline->appendVideoTrack()->appendClip(kKSBenchClip));
        for (const char* name : {"BasicImageAdjust", "Sharpen", "Tint", "Transform 2D",
                                 "Mask Generator"}) {
            CKSVideoClipFilter* fx = clip->appendBuiltinRawFx(name);
            fx->setAttachment("default", "true");
            filters.append(fx);
        }
        adjust.initPanel();
        adjust.setAdjustFilters(filters, false);
        audio.initPanel();
        QObject::connect(&adjust, &CKSAdjustEditPanel::signalAdjustChange,
                         [this] { manager->seekTimeline(timeline, kSeekTime, 0, 0); });
        brightness = adjust.findChild<CKSDoubleSlider*>("slider_Brightness");
    }
    ~SKSPanelBench()
    {
        manager->disconnectLiveWindow(liveWindow.widget());
        delete CKSEngineManager::getInstance();
    }

    // The first steps set up what every later one reuses (fonts, the
    // engine's first seek).
    void warmUp()
    {
        for (int i = 0; i < 100; ++i)
            brightness->setValue(nextValue());
    }
    // Alternates between two values so that every step is a change.
    double nextValue() { return (++step % 2) ? 0.25 : -0.25; }

    // The application comes before the panels' widgets.
    bool ready = (KSEnsureBenchApplication(), EkRegisterBuiltinEffectsOnce(), true);
    EkStandInWidget liveWindow;
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    CKSVideoClip* clip = nullptr;
    QVector<CKSFilter*> filters;
    CKSAdjustEditPanel adjust;
    CKSAudioEditPanel audio;
    CKSDoubleSlider* brightness = nullptr;
    long step = 0;
};

void BM_AdjustSliderStep_Ek(benchmark::State& state)
{
    SKSPanelBench bench;
    bench.warmUp();
    for (auto _ : state)
        bench.brightness->setValue(bench.nextValue());
}

void BM_AdjustSliderStep_Model(benchmark::State& state)
{
    SKSPanelBench bench;
    bench.warmUp();
    CKSFilter* filter = bench.filters[0];
    for (auto _ : state) {
        filter->setFloatVal("Brightness", bench.nextValue());
        bench.manager->seekTimeline(bench.timeline, kSeekTime, 0, 0);
    }
}

void BM_BindPanels_Ek(benchmark::State& state)
{
    SKSPanelBench bench;
    for (auto _ : state) {
        bench.adjust.setAdjustFilters(bench.filters, false);
        bench.audio.setClip(bench.clip);
    }
}

// What the panels show, read through the model: every adjust parameter with
// its definition, and the clip's audio settings, times and speed.
void BM_BindPanels_Model(benchmark::State& state)
{
    SKSPanelBench bench;
    for (auto _ : state) {
        for (CKSFilter* filter : bench.filters) {
            std::vector<SEkFxParamInfo> definitions;
            filter->fxInstance()->getDescriptor()->getAllParamsInfo(&definitions);
            for (const SEkFxParamInfo& definition : definitions)
                benchmark::DoNotOptimize(filter->getFloatVal(definition.name));
        }
        for (const char* param : kAdjustParams)
            benchmark::DoNotOptimize(bench.filters[0]->getFloatVal(param));
        const CKSClip* clip = bench.clip;
        benchmark::DoNotOptimize(clip->getVolume());
        benchmark::DoNotOptimize(clip->getFadeInDuration() + clip->getFadeOutDuration());
        benchmark::DoNotOptimize(clip->getTrimOut() - clip->getTrimIn());
        benchmark::DoNotOptimize(clip->getOutPoint() - clip->getInPoint());
        benchmark::DoNotOptimize(clip->getSpeed());
        benchmark::DoNotOptimize(clip->getKeepAudioPitch());
    }
}

// Resident memory before and after 10,000 slider steps.
void BM_AdjustSliderMemory(benchmark::State& state)
{
    SKSPanelBench bench;
    bench.warmUp();
    const long before = KSResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            bench.brightness->setValue(bench.nextValue());
    }
    state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - before);
}

} // namespace

BENCHMARK(BM_AdjustSliderStep_Ek);
BENCHMARK(BM_AdjustSliderStep_Model);
BENCHMARK(BM_BindPanels_Ek);
BENCHMARK(BM_BindPanels_Model);
BENCHMARK(BM_AdjustSliderMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
