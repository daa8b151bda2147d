// The transform overlay's costs, run by hand under an X server with the
// toolkit's EGL integration (player_panel_bench.sh does it):
// - PressHitTest_20Objects times a press on the picture among 20 objects
//   (a clip on the main track under 19 caption tracks) at a point none of
//   them covers, so that every object is placed and tested; under 5 ms.
// - DragGestures reports the growth of resident memory over 200 move, scale
//   and rotate gestures on a caption's rectangle, each recording its undo
//   step, measured after 20 gestures of warm-up ("rss_growth_mb"); the
//   undo steps' stored snapshots ("undo_mb") belong to the history, and
//   what remains ("overlay_mb") is the overlay's, within 1.
#include "app/player/KSPlayerPanel.h"
#include "app/player/overlay/KSGraphicsRectItem.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMouseEvent>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int kObjects = 20;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "overlay_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* instance = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

std::string makeClip(const char* name, const char* size)
{
    const std::string folder = "/tmp/ks_overlay_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string clip = folder + "/" + name;
    const std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=") +
                                size + ":r=25:d=10 -c:v libx264 -preset ultrafast -pix_fmt "
                                       "yuv420p '" +
                                clip + "'";
    return std::system(command.c_str()) == 0 ? clip : std::string();
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A panel showing a 1280 x 720 timeline at 640 x 360: a square clip on the
// main track and captions carried on the tracks above it.
struct SOverlaySetup {
    explicit SOverlaySetup(int captionTracks)
    {
        application();
        EkRegisterBuiltinEffectsOnce();
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        const QString square = QString::fromStdString(makeClip("square.mp4", "720x720"));
        const QString carrier = QString::fromStdString(makeClip("carrier.mp4", "64x64"));
        if (CKSVideoTrack* main = timeline->appendVideoTrack())
            main->appendClip(square);
        for (int i = 0; i < captionTracks; ++i) {
            captionTrack = timeline->appendVideoTrack();
            if (auto* clip = dynamic_cast<CKSVideoClip*>(captionTrack->appendClip(carrier)))
                clip->carrierType = CKSVideoClip::CarriesCaption;
            captionTrack->addModularCaption("Caption", 0, 10 * kSecond);
        }
        panel = std::make_unique<CKSPlayerPanel>();
        panel->resize(640, 450);
        panel->show();
        panel->setCurrentTimeline(timeline, kSecond);
        panel->syncRatioWithTimeline();
        settle(500);
    }
    ~SOverlaySetup()
    {
        CKSTrackWidget::setCurClipWidget(nullptr);
        row.reset();
        panel.reset();
        delete manager;
    }

    // The top caption's widget becomes the current clip and gets the
    // rectangle.
    void selectTopCaption()
    {
        row = std::make_unique<CKSTrackWidget>(Video);
        row->setTrack(captionTrack);
        auto* widget = new CKSClipWidget(CKSClipWidget::EffectKind, nullptr,
                                         CKSClipWidget::CaptionSubtype);
        row->attachClipWidget(widget);
        CKSTrackWidget::setCurClipWidget(widget);
        panel->onClipClickedbyTimeline(widget);
    }

    void send(QEvent::Type type, const QPointF& at)
    {
        QWidget* viewport = panel->graphicsView()->viewport();
        const QPoint pos = at.toPoint();
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void drag(const QPointF& from, const QPointF& to)
    {
        send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 5; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 5);
        send(QEvent::MouseButtonRelease, to);
        QCoreApplication::processEvents();
    }

    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* captionTrack = nullptr;
    std::unique_ptr<CKSPlayerPanel> panel;
    std::unique_ptr<CKSTrackWidget> row;
};

void BM_PressHitTest_20Objects(benchmark::State& state)
{
    SOverlaySetup setup(kObjects - 1);
    // Beside the square clip: only the background track lies there.
    const QPointF bare(40, 180);
    for (auto _ : state) {
        setup.send(QEvent::MouseButtonPress, bare);
        setup.send(QEvent::MouseButtonRelease, bare);
    }
    state.counters["objects"] = kObjects;
}

// Move, scale and rotate in turn, each back where it started.
void gesture(SOverlaySetup& setup, int index)
{
    CKSGraphicsRectItem* item = setup.panel->overlayItem();
    if (!item)
        return;
    const QPointF centre = item->pos();
    switch (index % 3) {
    case 0:
        setup.drag(centre + QPointF(2, 2), centre + QPointF(22, 12));
        setup.drag(centre + QPointF(22, 12), centre + QPointF(2, 2));
        break;
    case 1: {
        const QPointF corner = item->mapToScene(item->frameRect().topRight() + QPointF(-1, 1));
        setup.drag(corner, corner + QPointF(20, 0));
        break;
    }
    default:
        setup.drag(item->mapToScene(item->rotateHandleCentre()), centre + QPointF(-40, 40));
        break;
    }
}

void BM_DragGestures(benchmark::State& state)
{
    SOverlaySetup setup(1);
    setup.selectTopCaption();
    for (int i = 0; i < 20; ++i)
        gesture(setup, i);
    settle(200);
    const long before = EkStatusKilobytes("VmRSS:");
    const qint64 undoBefore = setup.manager->undoHistory().storedBytes();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            gesture(setup, i);
        settle(200);
    }
    const double growth = double(EkStatusKilobytes("VmRSS:") - before) / 1024.0;
    const double undo =
        double(setup.manager->undoHistory().storedBytes() - undoBefore) / (1024.0 * 1024.0);
    state.counters["rss_growth_mb"] = growth;
    state.counters["undo_mb"] = undo;
    state.counters["overlay_mb"] = growth - undo;
    state.counters["rectangle"] = setup.panel->overlayItem() ? 1 : 0;
}

} // namespace

BENCHMARK(BM_PressHitTest_20Objects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragGestures)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
