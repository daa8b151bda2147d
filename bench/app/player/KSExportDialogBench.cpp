// The export dialog beside the engine manager's compile on the same 10 s
// 1280x720 timeline at the dialog's settings (1080 lines, 30 fps, medium bit
// rate): Export10s_Ek clicks Export in the dialog and waits for the
// completion it shows, Export10s_Direct calls compileTimeline with the
// request the dialog makes. The printed ratio should stay within 1.05.
// Run by hand: bench/app/player/export_dialog_bench.sh
//   build/bench/app/player/bench_ks_export_dialog [--ek_seconds=10]
#include "app/player/export/KSExportDialog.h"
#include "app/player/export/KSExportDialogForm.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/support/EkBenchOptions.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The static locals outlive every call because QApplication keeps references to argc and argv for
// its whole life. The instance is made on the first call and never deleted, so both benchmarks
// share it.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "export_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        // Qt reads this attribute while the application object is constructed, so it has to be set
        // first.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

const std::string& benchFolder()
{
    static const std::string folder = [] {
        // The process id keeps two runs at the same time out of each other's files.
        const std::string path =
            QDir::tempPath().toStdString() + "/ks_export_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A 1280x720 25 fps clip with a tone, made once per run.
const std::string& clipPath()
{
    static const std::string path = [] {
        const std::string clip = benchFolder() + "/clip.mp4";
        const std::string seconds = EkBenchOption("seconds", "10");
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1280x720:r=25:d=" + seconds +
            " -f lavfi -i sine=f=1000:d=" + seconds +
            " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac '" + clip + "'";
        // A failed ffmpeg run is kept as an empty path. The static is not computed again, so both
        // benchmarks then skip.
        return std::system(command.c_str()) == 0 ? clip : std::string();
    }();
    return path;
}

// Counts completions and forwards them to the dialog while it lives.
class CKSCompletions : public CEkDummyStreamingContextCallback {
public:
    void onCompileProgress(CEkProjTimeline*, int32_t progress) override
    {
        if (dialog)
            dialog->onCompileProgress(progress);
    }
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString& text,
                            int32_t) override
    {
        // Counted with or without a dialog and whatever the result code, since waitForCompletion
        // watches only this number and leaves judging the result to its caller.
        ++count;
        if (dialog)
            dialog->onCompileFinished(code, text.toQString());
    }
    // Becomes null by itself when the dialog is deleted. The direct benchmark never sets it, so
    // nothing is forwarded there.
    QPointer<CKSExportDialog> dialog;
    int count = 0;
};

struct SExportBench {
    SExportBench()
    {
        application();
        EkRegisterBuiltinEffectsOnce();
        manager = CKSEngineManager::getInstance();
        manager->setStreamingContextCallback(&completions);
        CKSTimeline* timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        // The empty path is tested first, so nothing is appended when ffmpeg failed; a null track
        // or a refused clip also leaves this false.
        valid = !clipPath().empty() && track &&
                track->appendClip(QString::fromStdString(clipPath()));
    }
    // The manager is deleted in the destructor's body, before the members go, so the callback
    // object it was given is still alive while it shuts down.
    ~SExportBench() { delete CKSEngineManager::getInstance(); }

    // Takes the count read before the compile was started and runs the event loop by hand until it
    // changes. With before = 1, the second completion raises count to 2 and ends the loop; a
    // completion that came during the start call ends it at once.
    void waitForCompletion(int before)
    {
        while (completions.count == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    CKSEngineManager* manager = nullptr;
    CKSCompletions completions;
    bool valid = false;
};

CKSExportDialog* newDialog(const char* name)
{
    auto* dialog = new CKSExportDialog(QImage(), nullptr, name);
    dialog->form().lineEdit_Path->setText(QString::fromStdString(benchFolder()));
    return dialog;
}

void BM_Export10s_Ek(benchmark::State& state)
{
    SExportBench bench;
    if (!bench.valid) {
        state.SkipWithError("no timeline");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const std::string name = "dialog" + std::to_string(run++);
        // Making, showing and closing the dialog lie inside the timed loop, so their cost is part
        // of the measured ratio.
        CKSExportDialog* dialog = newDialog(name.c_str());
        bench.completions.dialog = dialog;
        dialog->show();
        const int before = bench.completions.count;
        dialog->form().btn_Export->click();
        bench.waitForCompletion(before);
        // The text is compared exactly, so this string has to match what the dialog writes, letter
        // for letter.
        if (dialog->form().label_info->text() != "finised")
            state.SkipWithError("the export failed");
        dialog->form().btn_closeDlg->click();
    }
}

void BM_Export10s_Direct(benchmark::State& state)
{
    SExportBench bench;
    if (!bench.valid) {
        state.SkipWithError("no timeline");
        return;
    }
    // The request the dialog makes, with its own file name.
    CKSExportDialog* settings = newDialog("direct");
    CKSTimeline* timeline = bench.manager->currentTimeline.data();
    // Height, configuration and flags come from a real dialog, so both benchmarks compile with the
    // same settings. The dialog is deleted before the timing starts.
    SKSExportRequest request = settings->exportRequest(*timeline);
    delete settings;
    int run = 0;
    for (auto _ : state) {
        // Only the path changes from run to run: direct0.mp4, direct1.mp4, direct2.mp4.
        request.path = QString::fromStdString(benchFolder()) + "/direct" +
                       QString::number(run++) + ".mp4";
        const int before = bench.completions.count;
        if (!bench.manager->compileTimeline(timeline, 0, timeline->getDuration(), request.path,
                                            request.height, request.configuration,
                                            request.flags))
            state.SkipWithError("compile refused");
        bench.waitForCompletion(before);
    }
}

// Real time is used because the wait for the completion is what counts, and this thread's CPU time
// would miss work done on other threads.
BENCHMARK(BM_Export10s_Ek)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Export10s_Direct)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
