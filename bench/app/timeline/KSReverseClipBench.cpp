// Reversing a 10 s 720p clip with sound through the timeline's reverse
// command (modal dialog, progress on the GUI thread, clip switch) beside the
// media file convertor reversing the same file with the same options
// directly, and beside
//   ffmpeg -i source -vf reverse -af areverse -c:v libx264 -preset faster
//     -crf 23 -c:a aac
// gui_stall_ms is the longest the GUI thread went without serving a 1 ms
// timer during the command. Targets (compare by hand): the command within
// 1.2x the convertor and 2x ffmpeg; the stall under 50 ms.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSReverseOptions.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "bench/engine/export/conversion/EkConvertBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

QTemporaryDir& benchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The source, made once by the ffmpeg tool.
const QString& sourceClip()
{
    static const QString path = [] {
        const QString made = benchFolder().filePath("source.mp4");
        QProcess::execute(
            "ffmpeg",
            {"-nostdin", "-v",       "error", "-y",
             "-f",       "lavfi",    "-i",    "testsrc2=s=1280x720:r=25:d=10",
             "-f",       "lavfi",    "-i",    "sine=frequency=440:sample_rate=48000:duration=10",
             "-ac",      "2",        "-c:v",  "libx264",
             "-preset",  "veryfast", "-g",    "50",
             "-pix_fmt", "yuv420p",  "-c:a",  "aac",
             made});
        return made;
    }();
    return path;
}

void BM_ReverseClip720p_Command(benchmark::State& state)
{
    KSEnsureBenchApplication();
    // The reversed copy goes into the draft folder under the documents
    // location: keep it in the benchmark's folder.
    qputenv("HOME", benchFolder().filePath("home").toUtf8());
    EkRegisterBuiltinEffectsOnce();
    double longestStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CKSEngineManager* manager = CKSEngineManager::getInstance();
        CKSTimeline* timeline = manager->createDefaultTimeline();
        timeline->appendVideoTrack()->appendClipWithTrim(sourceClip(), 0, 10000000);
        auto panel = std::make_unique<CKSTimeLineWidget>(nullptr);
        panel->resize(1140, 400);
        panel->setTimeline(timeline);
        panel->trackListWidget()->reloadFromTimeline(timeline);
        CKSTrackWidget::setCurClipWidget(panel->trackListWidget()->mainRow()->clipWidgetAt(0));
        QElapsedTimer sinceTick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        state.ResumeTiming();

        ticker.start(1);
        sinceTick.start();
        panel->on_btn_upend_clicked();
        ticker.stop();

        state.PauseTiming();
        if (timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->reversedPath.isEmpty())
            state.SkipWithError("the clip was not reversed");
        panel.reset();
        delete manager;
        state.ResumeTiming();
    }
    state.counters["gui_stall_ms"] = longestStallMs;
}

void BM_ReverseClip720p_Convertor(benchmark::State& state)
{
    KSEnsureBenchApplication();
    EkRegisterBuiltinEffectsOnce();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    SEkAVFileInfo info;
    manager->streamingContext()->getAVFileInfo(CEkString::fromQString(sourceClip()), &info, 0,
                                               nullptr);
    const EkVariantMap options = KSReverseConversionOptions(info);
    const std::string destination = benchFolder().filePath("direct.mp4").toStdString();
    for (auto _ : state)
        if (EkBenchConvert(sourceClip().toStdString(), destination, 0, info.duration / 30 * 30,
                           true, options) != 0)
            state.SkipWithError("the reversal failed");
    delete manager;
}

void BM_ReverseClip720p_FFmpeg(benchmark::State& state)
{
    const QString destination = benchFolder().filePath("ffmpeg.mp4");
    for (auto _ : state)
        QProcess::execute("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", sourceClip(), "-vf",
                                     "reverse", "-af", "areverse", "-c:v", "libx264", "-preset",
                                     "faster", "-crf", "23", "-c:a", "aac", destination});
}

} // namespace

BENCHMARK(BM_ReverseClip720p_Command)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReverseClip720p_Convertor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ReverseClip720p_FFmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
