// The timeline panel against the toolkit's own work: one horizontal scroll
// step over clip widgets in ten rows against moving as many plain widgets and
// rebuilding the ruler; one needle drag step with the repaint it causes over
// a 300-clip timeline (run on a display by needle_drag_frame_time.sh); and
// the resident memory over many zoom steps.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineRuler.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "bench/app/timeline/KSBenchSupport.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10;
constexpr int kScrollSteps[] = {100, 200};

// A shown panel whose ten video rows hold `clips` 2 s clip widgets in all,
// zoomed to 0.08 px/ms with room to scroll.
std::unique_ptr<CKSTimeLineWidget> panelWithClips(int clips)
{
    KSEnsureBenchApplication();
    CKSEngineManager::getInstance()->createDefaultTimeline();
    auto panel = std::make_unique<CKSTimeLineWidget>(nullptr);
    panel->resize(1600, 900);
    panel->show();
    QCoreApplication::processEvents();
    panel->initParams();
    panel->rulerSlider()->setValue(80000);
    CKSTrackListWidget* list = panel->trackListWidget();
    for (int row = 0; row < kRows; ++row) {
        CKSTrackWidget* track = list->insertTrackRow(Video, 1, false);
        for (int i = row; i < clips; i += kRows) {
            auto* clip = new CKSClipWidget(CKSClipWidget::VideoKind);
            track->attachClipWidget(clip);
            const int64_t in = int64_t(i / kRows) * 2000;
            clip->setTimes(in, in + 2000, 2000);
            clip->updatePosition();
        }
    }
    panel->scrollBar()->setRange(0, 100000);
    QCoreApplication::processEvents();
    return panel;
}

void BM_ScrollStep_Ek(benchmark::State& state)
{
    const auto panel = panelWithClips(int(state.range(0)));
    int turn = 0;
    for (auto _ : state)
        panel->scrollBar()->setValue(kScrollSteps[++turn % 2]);
}

void BM_ScrollStep_Qt(benchmark::State& state)
{
    KSEnsureBenchApplication();
    QWidget parent;
    parent.resize(1600, 900);
    std::vector<QWidget*> widgets;
    for (int i = 0; i < state.range(0); ++i)
        widgets.push_back(new QWidget(&parent));
    CKSTimeLineRuler ruler(&parent);
    ruler.resize(1600, 20);
    parent.show();
    const int64_t length = 12600000;
    const double pixPerMsec = 0.08;
    const int frames = 60;
    const int spacing = 160;
    ruler.setScale(&length, &pixPerMsec, &frames, &spacing);
    int turn = 0;
    for (auto _ : state) {
        const int scroll = kScrollSteps[++turn % 2];
        for (int i = 0; i < int(widgets.size()); ++i)
            widgets[size_t(i)]->move(130 + (i / kRows) * 160 - scroll, (i % kRows) * 81);
        ruler.setScrollOffset(&scroll);
    }
}

// One drag step of the needle and the repaint of the panel it causes; under
// the offscreen platform the painting is done in software as well.
void BM_NeedleDragFrame(benchmark::State& state)
{
    const auto panel = panelWithClips(300);
    panel->scrollBar()->setValue(0);
    CKSTimelineNeedle* needle = panel->needle();
    const QPoint grip(5, 200);
    QMouseEvent press(QEvent::MouseButtonPress, grip, needle->mapToGlobal(grip), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(needle, &press);
    const int startX = needle->mapToGlobal(grip).x();
    int step = 0;
    for (auto _ : state) {
        const QPoint global(startX + (++step % 600), needle->mapToGlobal(grip).y());
        QMouseEvent move(QEvent::MouseMove, needle->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(needle, &move);
        panel->repaint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, grip, needle->mapToGlobal(grip),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(needle, &release);
}

// Resident memory after 1000 zoom steps less that after the first 100.
void BM_ZoomMemory(benchmark::State& state)
{
    const auto panel = panelWithClips(300);
    QSlider* zoom = panel->rulerSlider();
    auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            zoom->setValue(i % 2 ? 80000 : 400000);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    for (auto _ : state) {
        steps(100);
        const long settled = KSResidentKilobytes();
        steps(1000);
        state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - settled);
    }
}

} // namespace

BENCHMARK(BM_ScrollStep_Ek)->Arg(100)->Arg(1000);
BENCHMARK(BM_ScrollStep_Qt)->Arg(100)->Arg(1000);
BENCHMARK(BM_NeedleDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
