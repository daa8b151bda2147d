// Adding a 10 s clip from the browser to a 300-clip main track through the
// timeline panel (model, default effects, row rebuild, undo step) against the
// same model calls alone plus one writeProjectXml; and the resident memory
// over 200 add-and-undo cycles, beside the size of the compressed undo steps.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kClips = 300;

// A 10 s clip made once for the program by the ffmpeg tool.
const QString& tenSecondClip()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath("ten.mp4");
        QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=s=320x240:r=25:d=10", "-c:v", "libx264", "-preset",
                                     "ultrafast", "-pix_fmt", "yuv420p", made});
        return made;
    }();
    return path;
}

// The editor's panel over a fresh timeline whose main track holds 300 clips.
struct SPanelOfClips {
    SPanelOfClips()
    {
        EkRegisterBuiltinEffectsOnce();
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        CKSVideoTrack* main = timeline->appendVideoTrack();
        for (int i = 0; i < kClips; ++i)
            main->appendClipWithTrim(tenSecondClip(), 0, 2000000);
        // Undo goes back to the 300 clips, not to the empty timeline.
        manager->saveCurrentOperator("seed");
        panel = std::make_unique<CKSTimeLineWidget>(nullptr);
        panel->resize(1140, 400);
        panel->setTimeline(timeline);
        panel->trackListWidget()->reloadFromTimeline(timeline);
        item.itemType = KSItemVideo;
        item.filePath = tenSecondClip();
        item.name = "ten.mp4";
        item.duration = 10000000;
    }
    ~SPanelOfClips()
    {
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete manager;
    }

    // First: the item's cover is a pixmap, which needs the application.
    bool applicationReady = (KSEnsureBenchApplication(), true);
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    std::unique_ptr<CKSTimeLineWidget> panel;
    SKSAssetItemInfo item;
};

void BM_AddClip_Ek(benchmark::State& state)
{
    SPanelOfClips bench;
    for (auto _ : state) {
        bench.panel->addItem(&bench.item);
        state.PauseTiming();
        if (bench.timeline->getVideoTrackByIndex(1)->clipCount() != kClips + 1)
            state.SkipWithError("the clip was not added");
        bench.panel->on_btn_undo_clicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_AddClip_ModelAndXml(benchmark::State& state)
{
    SPanelOfClips bench;
    CKSVideoTrack* main = bench.timeline->getVideoTrackByIndex(1);
    for (auto _ : state) {
        CKSClip* clip = main->appendClip(bench.item.filePath);
        clip->setAttachment("oriPath", bench.item.filePath);
        CKSTimeLineWidget::applyDefaultClipEffects(clip);
        benchmark::DoNotOptimize(bench.manager->writeProjectXml(bench.timeline, 0, {}, {}).size());
        state.PauseTiming();
        main->removeClip(unsigned(main->clipCount() - 1), false);
        state.ResumeTiming();
    }
}

// Resident memory after 200 more add-and-undo cycles less that after the
// first 20; the undo history's compressed steps are reported beside it.
void BM_AddUndoMemory(benchmark::State& state)
{
    SPanelOfClips bench;
    auto cycle = [&](int times) {
        for (int i = 0; i < times; ++i) {
            bench.panel->addItem(&bench.item);
            bench.panel->on_btn_undo_clicked();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    for (auto _ : state) {
        cycle(20);
        const long settled = KSResidentKilobytes();
        cycle(200);
        state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - settled);
        state.counters["undo_steps"] = double(bench.manager->undoHistory().size());
    }
}

} // namespace

BENCHMARK(BM_AddClip_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddClip_ModelAndXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddUndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
