// The clip widgets and track rows against the toolkit's own work: one scale
// change over every live clip widget against setGeometry on as many plain
// widgets; painting a row of clips into an image against painting the same
// bodies and handles with a painter directly; and the resident memory over
// many rebuilds of a row from its model track.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kScales[] = {0.08, 0.09};

// A row of the count of 2 s clips side by side, without a model.
std::unique_ptr<CKSTrackWidget> rowOfClips(int count)
{
    KSEnsureBenchApplication();
    CKSClipWidget::setPixelsPerMsec(kScales[0]);
    auto row = std::make_unique<CKSTrackWidget>(Video);
    row->resize(count * 180 + 200, 76);
    for (int i = 0; i < count; ++i) {
        auto* clip = new CKSClipWidget(CKSClipWidget::VideoKind);
        row->attachClipWidget(clip);
        clip->setTimes(i * 2000, (i + 1) * 2000, 2000);
        clip->move(130 + i * 160, 0);
    }
    return row;
}

void BM_ScaleChange_Ek(benchmark::State& state)
{
    const auto row = rowOfClips(int(state.range(0)));
    int turn = 0;
    for (auto _ : state)
        CKSClipWidget::setPixelsPerMsec(kScales[++turn % 2]);
}

void BM_ScaleChange_Qt(benchmark::State& state)
{
    KSEnsureBenchApplication();
    QWidget parent;
    std::vector<QWidget*> widgets;
    for (int i = 0; i < state.range(0); ++i)
        widgets.push_back(new QWidget(&parent));
    int turn = 0;
    for (auto _ : state) {
        const double scale = kScales[++turn % 2];
        for (int i = 0; i < int(widgets.size()); ++i)
            widgets[size_t(i)]->setGeometry(130 + i * 160, 0, 20 + int(2000 * scale), 76);
    }
}

void BM_PaintRow_Ek(benchmark::State& state)
{
    const auto row = rowOfClips(200);
    QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        row->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}

void BM_PaintRow_Qt(benchmark::State& state)
{
    KSEnsureBenchApplication();
    const QPixmap left = QPixmap(":/res/images/timeline/viedeoClipLeft.png").scaled(10, 76);
    const QPixmap right = QPixmap(":/res/images/timeline/viedeoClipRight.png").scaled(10, 76);
    QImage image(200 * 180 + 200, 76, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(10, 34, 61));
        for (int i = 0; i < 200; ++i) {
            const int x = 130 + i * 160;
            painter.drawRoundedRect(QRect(x + 10, 0, 160, 76), 5, 5);
            painter.drawPixmap(x, 0, left);
            painter.drawPixmap(x + 170, 0, right);
        }
    }
}

// Resident memory after 1000 rebuilds of a row of 50 clips less that after
// the first 100.
void BM_RebuildMemory(benchmark::State& state)
{
    KSEnsureBenchApplication();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    CKSVideoTrack* track = manager->createDefaultTimeline()->appendVideoTrack();
    for (int i = 0; i < 50; ++i)
        track->appendClip(kKSBenchClip);
    auto row = std::make_unique<CKSTrackWidget>(Video);
    row->setTrack(track);
    auto rebuild = [&](int times) {
        for (int i = 0; i < times; ++i) {
            row->rebuildClipWidgets();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    for (auto _ : state) {
        rebuild(100);
        const long settled = KSResidentKilobytes();
        rebuild(1000);
        state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - settled);
    }
    row.reset();
    delete manager;
}

} // namespace

BENCHMARK(BM_ScaleChange_Ek)->Arg(100)->Arg(1000);
BENCHMARK(BM_ScaleChange_Qt)->Arg(100)->Arg(1000);
BENCHMARK(BM_PaintRow_Ek);
BENCHMARK(BM_PaintRow_Qt);
BENCHMARK(BM_RebuildMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
