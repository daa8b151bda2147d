// The compound caption panel's rotate slider on a compound caption of three
// text items against the model's rotation about the same centre, each
// followed by the preview seek at the current position the container makes;
// and the resident memory while the compound caption and sticker panels
// switch between 100 stickers and 100 compound captions.
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int kObjects = 100;

struct SKSCompoundStickerBench {
    SKSCompoundStickerBench()
    {
        // The preview's seeks reach a live window, as in the editor; a
        // stand-in one takes the frames without a display.
        EkStandInContainer::install();
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        liveWindow.viewWidth = 640;
        liveWindow.viewHeight = 360;
        manager->connectTimelineWithLiveWindow(timeline, liveWindow.widget());
        CKSVideoTrack* track = timeline->appendVideoTrack();
        track->appendClip(kKSBenchClip);
        const std::string dir = folder.path().toStdString();
        const QString compoundId = manager->installAssetPackage(
            QString::fromStdString(EkMakeCompoundCaptionPackageOf(
                dir, "5eed0990-1234-4abc-8def-000000000990", {"Title", "Subtitle", "Footer"})),
            7);
        const QString stickerId =
            manager->installAssetPackage(QString::fromStdString(EkMakeAnimatedStickerPackage(
                                             dir, "5eed0391-1234-4abc-8def-000000000391")),
                                         3);
        for (int i = 0; i < kObjects; ++i) {
            captions.push_back(track->addCompoundCaption(0, 4 * kSecond, compoundId));
            stickers.push_back(
                track->addAnimatedSticker(0, 4 * kSecond, stickerId, false, "", false));
        }
        compoundPanel.setCompoundCaption(captions[0]);
        QObject::connect(&compoundPanel, &CKSCompoundCaptionEditPanel::signalCaptionChange,
                         [this] { seek(); });
        rotate = compoundPanel.findChild<CKSIntSlider*>("slider_rotate");
    }
    ~SKSCompoundStickerBench()
    {
        manager->disconnectLiveWindow(liveWindow.widget());
        delete CKSEngineManager::getInstance();
    }

    // The container's preview refresh after a change, at the time the
    // captions show.
    void seek() { manager->seekTimeline(timeline, kSecond, 0, 0); }

    bool ready = (KSEnsureBenchApplication(), EkRegisterBuiltinEffectsOnce(), true);
    EkStandInWidget liveWindow;
    QTemporaryDir folder;
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    std::vector<CKSTrackCompoundCaption*> captions;
    std::vector<CKSTrackSticker*> stickers;
    CKSCompoundCaptionEditPanel compoundPanel;
    CKSStickerEditPanel stickerPanel;
    CKSIntSlider* rotate = nullptr;
};

void BM_CompoundRotateStep_Ek(benchmark::State& state)
{
    SKSCompoundStickerBench bench;
    int degrees = 0;
    for (auto _ : state) {
        degrees = (degrees + 1) % 360;
        bench.rotate->setValue(degrees);
    }
}

void BM_CompoundRotateStep_Model(benchmark::State& state)
{
    SKSCompoundStickerBench bench;
    CKSTrackCompoundCaption* caption = bench.captions[0];
    int degrees = 0;
    for (auto _ : state) {
        degrees = (degrees + 1) % 360;
        std::vector<QPointF> corners;
        caption->getCompoundBoundingVertices(2, corners);
        caption->rotateCaption(degrees - caption->getRotationZ(), (corners[0] + corners[2]) * 0.5);
        bench.seek();
    }
}

// Resident memory before and after switching both panels through every
// sticker and compound caption ten times.
void BM_SwitchingMemory(benchmark::State& state)
{
    SKSCompoundStickerBench bench;
    auto switchAll = [&] {
        for (int i = 0; i < kObjects; ++i) {
            bench.compoundPanel.setCompoundCaption(bench.captions[size_t(i)]);
            bench.stickerPanel.setSticker(bench.stickers[size_t(i)]);
        }
    };
    switchAll();
    const long before = KSResidentKilobytes();
    for (auto _ : state) {
        for (int round = 0; round < 10; ++round)
            switchAll();
    }
    state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - before);
}

} // namespace

BENCHMARK(BM_CompoundRotateStep_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompoundRotateStep_Model)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchingMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
