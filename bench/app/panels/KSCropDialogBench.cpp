// The crop dialog, run by hand under an X server with the toolkit's EGL
// integration (bench/app/player/player_panel_bench.sh does it):
// - FirstFrame_CropDialog opens the dialog on a 1920x1080 clip until its live
//   window presents a frame; FirstFrame_PlayerPanel shows the same file's
//   timeline in the player panel until it presents one. The dialog should
//   take at most 1.5 times the panel's time.
// - DragStep_Ek moves the crop rectangle by one mouse step on a 1280x720
//   canvas and paints it into an image; DragStep_QPainter draws the same
//   rectangles, lines and handles with QPainter. At most 2 times.
// - OpenClose_CropDialog opens and closes the dialog --ek_cycles=N times
//   (default 100) and reports the growth of resident memory after the first
//   ten ("rss_growth_mb") and how many crop timelines were left in the engine
//   after their dialog closed ("timelines_left", 0).
#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidget.h"
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "crop_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* instance = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

const QString& clipPath()
{
    static const QString path = [] {
        const std::string folder = "/tmp/ks_crop_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        const std::string clip = folder + "/clip.mp4";
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i "
                                    "testsrc2=s=1920x1080:r=25:d=10 -c:v libx264 -preset "
                                    "ultrafast -pix_fmt yuv420p '" + clip + "'";
        return std::system(command.c_str()) == 0 ? QString::fromStdString(clip) : QString();
    }();
    return path;
}

// The engine manager with a project holding the clip on track 1.
struct SCropSetup {
    SCropSetup()
    {
        application();
        EkRegisterBuiltinEffectsOnce();
        manager = CKSEngineManager::getInstance();
        timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline ? timeline->appendVideoTrack() : nullptr;
        clip = track ? dynamic_cast<CKSVideoClip*>(track->appendClip(clipPath())) : nullptr;
    }
    ~SCropSetup() { delete manager; }

    CKSEngineManager* manager = nullptr;
    CKSTimeline* timeline = nullptr;
    CKSVideoClip* clip = nullptr;
};

// Runs events until the live window has presented a frame of the clip: a
// swapped picture that is not black a quarter of the way in, where testsrc2
// has its first bars.
bool waitForFrame(CEkLiveWindowWidget* widget)
{
    bool presented = false;
    const QMetaObject::Connection connection =
        QObject::connect(widget, &QOpenGLWidget::frameSwapped, widget, [&] {
            if (presented)
                return;
            const QImage shown = widget->grabFramebuffer();
            presented = !shown.isNull() &&
                        qGray(shown.pixel(shown.width() / 4, shown.height() / 4)) > 16;
        });
    QElapsedTimer timer;
    timer.start();
    while (!presented && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return presented;
}

void firstFrame(benchmark::State& state, const std::function<CEkLiveWindowWidget*()>& open,
                const std::function<void()>& close)
{
    for (auto _ : state) {
        CEkLiveWindowWidget* widget = open();
        if (!waitForFrame(widget))
            state.SkipWithError("no frame");
        state.PauseTiming();
        close();
        state.ResumeTiming();
    }
}

void BM_FirstFrame_CropDialog(benchmark::State& state)
{
    SCropSetup setup;
    std::unique_ptr<CKSCropWidget> dialog;
    firstFrame(
        state,
        [&] {
            dialog = std::make_unique<CKSCropWidget>();
            dialog->setClip(setup.clip);
            dialog->show();
            return dialog->liveWindow();
        },
        [&] { dialog.reset(); });
}

void BM_FirstFrame_PlayerPanel(benchmark::State& state)
{
    SCropSetup setup;
    std::unique_ptr<CKSPlayerPanel> panel;
    firstFrame(
        state,
        [&] {
            panel = std::make_unique<CKSPlayerPanel>();
            panel->resize(961, 681);
            panel->show();
            panel->setCurrentTimeline(setup.timeline, 0);
            return panel->liveWindow();
        },
        [&] {
            panel->releaseLiveWindow();
            panel.reset();
        });
}

// The crop rectangle drawn over a 1280x720 canvas, as the canvas draws it.
void BM_DragStep_QPainter(benchmark::State& state)
{
    application();
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    QRectF crop(200, 100, 600, 400);
    for (auto _ : state) {
        crop.translate(1, 0);
        if (crop.right() > 1200)
            crop.moveLeft(0);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 1), 0));
        painter.setBrush(QColor(0, 0, 0, 100));
        painter.drawRect(QRectF(0, 0, crop.left(), 720));
        painter.drawRect(QRectF(crop.right(), 0, 1280 - crop.right(), 720));
        painter.drawRect(QRectF(crop.left(), 0, crop.width(), crop.top()));
        painter.drawRect(QRectF(crop.left(), crop.bottom(), crop.width(), 720 - crop.bottom()));
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(crop);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawLine(QPointF(crop.center().x(), crop.top()), QPointF(crop.center().x(), crop.bottom()));
        painter.drawLine(QPointF(crop.left(), crop.center().y()), QPointF(crop.right(), crop.center().y()));
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::white);
        for (const QPointF& c : {crop.topLeft(), crop.topRight(), crop.bottomLeft(),
                                 crop.bottomRight(), QPointF(crop.center().x(), crop.top()),
                                 QPointF(crop.center().x(), crop.bottom()),
                                 QPointF(crop.left(), crop.center().y()),
                                 QPointF(crop.right(), crop.center().y())})
            painter.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DragStep_Ek(benchmark::State& state)
{
    application();
    CKSCropLabel canvas;
    canvas.resize(1280, 720);
    canvas.setVideoRect(QRectF(0, 0, 1280, 720));
    canvas.setCropRect(QRectF(200, 100, 600, 400));
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    QPointF at = canvas.getCropRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&canvas, &press);
    int step = 1;
    for (auto _ : state) {
        if (canvas.getCropRect().right() >= 1279 || canvas.getCropRect().left() <= 0)
            step = -step;
        at += QPointF(step, 0);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        image.fill(Qt::transparent);
        canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_OpenClose_CropDialog(benchmark::State& state)
{
    SCropSetup setup;
    const int cycles = std::atoi(EkBenchOption("cycles", "100"));
    long settledKb = 0;
    int timelinesLeft = 0;
    for (auto _ : state) {
        for (int i = 0; i < cycles; ++i) {
            auto dialog = std::make_unique<CKSCropWidget>();
            dialog->setClip(setup.clip);
            dialog->show();
            waitForFrame(dialog->liveWindow());
            dialog->close();
            dialog->releaseCropTimeline();
            dialog.reset();
            QCoreApplication::processEvents();
            const QSharedPointer<CKSTimeline>& crop = setup.manager->cropTimeline();
            timelinesLeft += crop && crop->engineTimeline() ? 1 : 0;
            if (i == 9)
                settledKb = EkStatusKilobytes("VmRSS:");
        }
    }
    state.counters["rss_growth_mb"] = double(EkStatusKilobytes("VmRSS:") - settledKb) / 1024.0;
    state.counters["timelines_left"] = timelinesLeft;
}

} // namespace

BENCHMARK(BM_FirstFrame_CropDialog)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrame_PlayerPanel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DragStep_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep_QPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenClose_CropDialog)->Unit(benchmark::kMillisecond)->Iterations(1);
