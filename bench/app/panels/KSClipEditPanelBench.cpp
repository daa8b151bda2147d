// The clip edit panel against the model alone: binding a clip (the Base and
// Background pages filled from its positioner) against reading the same
// values and setting the same controls with their signals blocked; the
// background applied to 200 clips against writing their positioners
// directly, each side recording the one undo step; and the resident memory
// over 1,000 selections.
#include "app/panels/clip/KSClipBackgrounds.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <vector>

namespace {

constexpr int kEditPanelClipCount = 200;

// Still clips with their positioners on the current timeline, and the panel
// ready for its first clip.
struct SKSClipPanelBench {
    SKSClipPanelBench()
    {
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        for (int i = 0; i < kEditPanelClipCount; ++i) {
            auto* clip = static_cast<CKSVideoClip*>(track->appendClip(kKSBenchClip));
            clip->setPositionerEnabled(true);
            clips.push_back(clip);
        }
        clips[1]->getPositionerFx()->setColorVal("Background Color",
                                                 KSClipBackgroundColor("#E46459"));
        panel.initPanel();
    }
    ~SKSClipPanelBench() { delete CKSEngineManager::getInstance(); }

    bool ready = (KSEnsureBenchApplication(), EkRegisterBuiltinEffectsOnce(), true);
    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    std::vector<CKSVideoClip*> clips;
    CKSClipEditPanel panel;
};

void BM_BindClip_Ek(benchmark::State& state)
{
    SKSClipPanelBench bench;
    int next = 0;
    for (auto _ : state)
        bench.panel.setClip(bench.clips[size_t(++next % 2)]);
}

// The values the Base and Background pages show, read from the positioner
// and set on the same kinds of control with their signals blocked.
void BM_BindClip_Model(benchmark::State& state)
{
    SKSClipPanelBench bench;
    CKSDoubleSlider zoom, opacity, rotation;
    CKSDoubleSpinBox x, y;
    QComboBox type;
    type.addItems({"null", "color", "blur", "style"});
    QListWidget colors;
    const QStringList palette = KSClipBackgroundPalette();
    for (const QString& color : palette)
        (new QListWidgetItem(&colors))->setData(Qt::UserRole, color);
    int next = 0;
    for (auto _ : state) {
        CKSVideoClip* clip = bench.clips[size_t(++next % 2)];
        clip->setPositionerEnabled(true);
        CKSVideoClipFilter* positioner = clip->getPositionerFx();
        for (QObject* control : std::initializer_list<QObject*>{&zoom, &opacity, &rotation, &x,
                                                                &y, &type, &colors})
            control->blockSignals(true);
        zoom.setValue(positioner->getFloatVal("Scale X") / clip->getCropScale());
        opacity.setValue(positioner->getFloatVal("Opacity"));
        rotation.setValue(positioner->getFloatVal("Rotation"));
        x.setValue(positioner->getFloatVal("Trans X") - clip->getCropTranslation().x());
        y.setValue(positioner->getFloatVal("Trans Y") - clip->getCropTranslation().y());
        const QString color =
            KSClipBackgroundColorName(positioner->getColorVal("Background Color"));
        const int row = positioner->getIntVal("Background Mode") == 0 ? palette.indexOf(color) : -1;
        type.setCurrentIndex(row >= 0 ? 1 : 0);
        colors.setCurrentRow(row);
        for (QObject* control : std::initializer_list<QObject*>{&zoom, &opacity, &rotation, &x,
                                                                &y, &type, &colors})
            control->blockSignals(false);
    }
}

void BM_BackgroundApplyAll_Ek(benchmark::State& state)
{
    SKSClipPanelBench bench;
    bench.panel.setClip(bench.clips[1]);
    bench.panel.findChild<QPushButton*>("btn_FrameBackgound")->click();
    auto* apply = bench.panel.findChild<QPushButton*>("btn_applyall_bk");
    for (auto _ : state)
        apply->click();
}

void BM_BackgroundApplyAll_Model(benchmark::State& state)
{
    SKSClipPanelBench bench;
    const SEkColor color = KSClipBackgroundColor("#E46459");
    for (auto _ : state) {
        for (CKSVideoClip* clip : bench.clips) {
            CKSVideoClipFilter* positioner = clip->getPositionerFx();
            positioner->setMenuVal("Background Mode", 0);
            positioner->setColorVal("Background Color", color);
        }
        bench.manager->saveCurrentOperator("bk setting applyall");
    }
}

// Resident memory before and after 1,000 selections of two clips.
void BM_SelectionMemory(benchmark::State& state)
{
    SKSClipPanelBench bench;
    for (int i = 0; i < 100; ++i)
        bench.panel.setClip(bench.clips[size_t(i % 2)]);
    const long before = KSResidentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            bench.panel.setClip(bench.clips[size_t(i % 2)]);
    }
    state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - before);
}

} // namespace

BENCHMARK(BM_BindClip_Ek);
BENCHMARK(BM_BindClip_Model);
BENCHMARK(BM_BackgroundApplyAll_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundApplyAll_Model)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
