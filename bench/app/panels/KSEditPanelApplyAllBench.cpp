// The edit area's clip apply-all over 100 clips that each carry a tagged
// filter (the source's package already installed, so installation takes its
// fast path), against 2 x 100 direct appendPackagedFx calls with the
// installed id; the apply-all runs on the GUI thread, so its time is the time
// the interface is blocked. And the resident memory over 1,000 selection
// changes through the container.
#include "app/panels/KSEditPanel.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kApplyAllClipCount = 100;

// 100 still clips on the main track of the current timeline, each with a
// tagged filter of one installed package, and the container holding the
// timeline.
struct SKSApplyAllBench {
    SKSApplyAllBench()
    {
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        package = QString::fromStdString(EkMakeVideoFxPackage(
            folder.path().toStdString(), "0badcafe-1234-4abc-8def-000000000992"));
        packageId = manager->installAssetPackage(package, 0);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        for (int i = 0; i < kApplyAllClipCount; ++i) {
            auto* clip = static_cast<CKSVideoClip*>(track->appendClip(kKSBenchClip));
            CKSVideoClipFilter* filter = clip->appendPackagedFx(packageId);
            filter->setAttachment("TagFilter", "Warm");
            filter->setAttachment("TagFilterSrc", package);
            clips.push_back(clip);
        }
        // A clip widget without a row makes the container take the current
        // timeline and show nothing.
        CKSClipWidget widget(CKSClipWidget::VideoKind);
        edit.onClipClicked(&widget);
    }
    ~SKSApplyAllBench()
    {
        clips.clear();
        delete CKSEngineManager::getInstance();
    }

    bool ready = (KSEnsureBenchApplication(), EkRegisterBuiltinEffectsOnce(), true);
    QTemporaryDir folder;
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    QString package;
    QString packageId;
    std::vector<CKSVideoClip*> clips;
    CKSEditPanel edit;
};

void BM_ClipApplyAll_Ek(benchmark::State& state)
{
    SKSApplyAllBench bench;
    for (auto _ : state) {
        bench.edit.onClipBaseApplyall(bench.clips.front());
        state.PauseTiming();
        qDeleteAll(bench.edit.findChildren<CKSReminderWidget*>());
        state.ResumeTiming();
    }
}

void BM_ClipApplyAll_AppendTwice(benchmark::State& state)
{
    SKSApplyAllBench bench;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass)
            for (CKSVideoClip* clip : bench.clips)
                benchmark::DoNotOptimize(clip->appendPackagedFx(bench.packageId));
        state.PauseTiming();
        for (CKSVideoClip* clip : bench.clips)
            while (clip->fxCount() > 1)
                clip->removeFx(int(clip->fxCount()) - 1);
        state.ResumeTiming();
    }
}

// Resident memory before and after 1,000 selection changes across the clip,
// transition and filter panels.
void BM_EditAreaSelectionMemory(benchmark::State& state)
{
    SKSApplyAllBench bench;
    auto* track = bench.timeline->getVideoTrackByIndex(1);
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    CKSTimelineFilter* tint = bench.timeline->addBuiltinTimelineVideoFx(0, 1000000, "Tint");
    auto select = [&](int i) {
        switch (i % 3) {
        case 0:
            bench.edit.on_editVideoAudioClipClicked(bench.clips[size_t(i % 2)]);
            break;
        case 1:
            bench.edit.on_editTransition(fade, "Fade", 1);
            break;
        default:
            bench.edit.on_editFilter(tint, "Tint");
        }
    };
    for (int i = 0; i < 100; ++i)
        select(i);
    const long before = KSResidentKilobytes();
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            select(i);
    state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - before);
}

} // namespace

BENCHMARK(BM_ClipApplyAll_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipApplyAll_AppendTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAreaSelectionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
