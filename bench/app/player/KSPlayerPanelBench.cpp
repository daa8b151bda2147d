// The player panel beside a bare live window, run by hand under an X server
// with the toolkit's EGL integration (player_panel_bench.sh does it):
// - PresentedFrames_Panel and PresentedFrames_BareWidget play the same
//   1280x720 25 fps timeline (--ek_seconds=N, default 20) once each and count
//   the distinct frames each live window presented ("presented"); the panel
//   should present at least 95 % of what the bare widget does.
// - LoopedPlayback_Panel plays the timeline in the panel again and again for
//   --ek_loop_minutes=M (default 10) and reports the growth of resident
//   memory from the end of the first loop ("rss_growth_mb", under 10);
//   LoopedPlayback_BareWidget does the same in a bare live window.
// - Resize_Panel times the GUI work of one resize of the panel (under 5 ms),
//   Resize_BareWidget that of a bare live window, the panel's largest part.
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int64_t kSecond = 1000000;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "player_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static QApplication* instance = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// A 1280x720 25 fps clip with a tone, made once per run.
const std::string& clipPath()
{
    static const std::string path = [] {
        const std::string folder = "/tmp/ks_player_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        const std::string clip = folder + "/clip.mp4";
        const std::string seconds = EkBenchOption("seconds", "20");
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1280x720:r=25:d=" + seconds +
            " -f lavfi -i sine=f=1000:d=" + seconds +
            " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac '" + clip + "'";
        return std::system(command.c_str()) == 0 ? clip : std::string();
    }();
    return path;
}

// Counts the distinct frames a live window shows, at every buffer swap.
struct SPresentedFrames {
    explicit SPresentedFrames(CEkLiveWindowWidget* widget)
    {
        QObject::connect(widget, &QOpenGLWidget::frameSwapped, widget,
                         [this, widget] { times.insert(widget->videoFrameStreamTime()); });
    }
    std::set<int64_t> times;
};

class CEndReports : public CEkDummyStreamingContextCallback {
public:
    void onPlaybackEOF(CEkProjTimeline*) override { ++ends; }
    int ends = 0;
};

// The engine manager with a timeline holding the clip on its main track.
struct SPlayerSetup {
    SPlayerSetup()
    {
        application();
        EkRegisterBuiltinEffectsOnce();
        manager = CKSEngineManager::getInstance();
        manager->setStreamingContextCallback(&reports);
        timeline = manager->createDefaultTimeline();
        if (CKSVideoTrack* track = timeline ? timeline->appendVideoTrack() : nullptr)
            clipAdded = track->appendClip(QString::fromStdString(clipPath())) != nullptr;
    }
    ~SPlayerSetup() { delete manager; }

    // Runs events until `ends` playbacks have ended.
    bool waitForEnds(int count)
    {
        QElapsedTimer timer;
        timer.start();
        const int64_t limit = timeline->getDuration() / 1000 * 3 + 30000;
        while (reports.ends < count && timer.elapsed() < limit)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return reports.ends >= count;
    }

    CKSEngineManager* manager = nullptr;
    CEndReports reports;
    CKSTimeline* timeline = nullptr;
    bool clipAdded = false;
};

// Plays the timeline once, started by `play`, and counts the distinct
// frames the live window presented.
void countPresentedFrames(benchmark::State& state, SPlayerSetup& setup,
                          CEkLiveWindowWidget* widget, const std::function<void()>& play)
{
    SPresentedFrames presented(widget);
    if (!setup.clipAdded) {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state) {
        play();
        if (!setup.waitForEnds(1))
            state.SkipWithError("the playback did not end");
    }
    state.counters["presented"] = double(presented.times.size());
}

void BM_PresentedFrames_BareWidget(benchmark::State& state)
{
    SPlayerSetup setup;
    CEkLiveWindowWidget widget;
    widget.resize(1280, 720);
    widget.show();
    countPresentedFrames(state, setup, &widget, [&] {
        setup.manager->connectTimelineWithLiveWindow(setup.timeline, &widget);
        setup.manager->playbackTimeline(setup.timeline, 0, setup.timeline->getDuration(), 1, true,
                                        0);
    });
}

void BM_PresentedFrames_Panel(benchmark::State& state)
{
    SPlayerSetup setup;
    CKSPlayerPanel panel;
    // The live window takes 1280x720 of it, as the bare widget.
    panel.resize(1284, 810);
    panel.show();
    countPresentedFrames(state, setup, panel.liveWindow(), [&] {
        panel.setCurrentTimeline(setup.timeline, 0);
        panel.playButton()->click();
    });
}

// Plays the timeline again and again, each loop started by `play`, and
// reports how resident memory grew from the end of the first loop.
void loopPlayback(benchmark::State& state, SPlayerSetup& setup, const std::function<void()>& play)
{
    if (!setup.clipAdded) {
        state.SkipWithError("no clip");
        return;
    }
    const double minutes = std::atof(EkBenchOption("loop_minutes", "10"));
    long firstLoopKb = 0;
    long lastKb = 0;
    int loops = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < minutes * 60000) {
            play();
            if (!setup.waitForEnds(++loops)) {
                state.SkipWithError("a loop did not end");
                return;
            }
            lastKb = EkStatusKilobytes("VmRSS:");
            if (loops == 1)
                firstLoopKb = lastKb;
        }
    }
    state.counters["loops"] = loops;
    state.counters["rss_growth_mb"] = double(lastKb - firstLoopKb) / 1024.0;
}

void BM_LoopedPlayback_Panel(benchmark::State& state)
{
    SPlayerSetup setup;
    CKSPlayerPanel panel;
    panel.resize(838, 546);
    panel.show();
    panel.setCurrentTimeline(setup.timeline, 0);
    loopPlayback(state, setup, [&] {
        panel.onPlaybackEnd();
        panel.playButton()->click();
    });
}

// The engine's own share of the growth: the same loops in a bare live window.
void BM_LoopedPlayback_BareWidget(benchmark::State& state)
{
    SPlayerSetup setup;
    CEkLiveWindowWidget widget;
    widget.resize(834, 456);
    widget.show();
    setup.manager->connectTimelineWithLiveWindow(setup.timeline, &widget);
    loopPlayback(state, setup, [&] {
        setup.manager->playbackTimeline(setup.timeline, 0, setup.timeline->getDuration(), 1, true,
                                        0);
    });
}

// Resizes a child of a shown window between two sizes: the resize events
// run at once, on the GUI thread.
void resizeBackAndForth(benchmark::State& state, QWidget* child)
{
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        child->resize(wide ? 1200 : 800, wide ? 800 : 546);
    }
}

void BM_Resize_Panel(benchmark::State& state)
{
    SPlayerSetup setup;
    QWidget host;
    host.resize(1300, 900);
    auto* panel = new CKSPlayerPanel(&host);
    host.show();
    panel->setCurrentTimeline(setup.timeline, 0);
    resizeBackAndForth(state, panel);
    delete panel;
}

// The live window's own share of a resize (its framebuffer is made again).
void BM_Resize_BareWidget(benchmark::State& state)
{
    SPlayerSetup setup;
    QWidget host;
    host.resize(1300, 900);
    auto* widget = new CEkLiveWindowWidget(&host);
    host.show();
    setup.manager->connectTimelineWithLiveWindow(setup.timeline, widget);
    resizeBackAndForth(state, widget);
    delete widget;
}

} // namespace

BENCHMARK(BM_PresentedFrames_BareWidget)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PresentedFrames_Panel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LoopedPlayback_Panel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LoopedPlayback_BareWidget)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_Resize_Panel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resize_BareWidget)->Unit(benchmark::kMillisecond)->UseRealTime();
