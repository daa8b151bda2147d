// Writes the frames a saved draft's timeline shows at the given times, as
// the engine itself renders them; the road compares the editor's export with
// them. Usage: ks_draft_frames <project.xml> <output prefix> <height>
// <seconds>...; frame i goes to "<prefix>-<i>.png", <height> lines high
// (0 for the timeline's own size). Exit 2 for bad arguments, 1 when the
// draft or a frame fails.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/EkProjTimeline.h"
#include "tests/support/EkSanitizerBuild.h"

#include <QApplication>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#ifdef EK_TEST_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int fail(int code, const QString& message)
{
    std::fprintf(stderr, "ks_draft_frames: %s\n", qPrintable(message));
    return code;
}

// The draft's frames at the times; 0 when all were written.
int writeFrames(CKSEngineManager* manager, CKSTimeline* timeline, const QString& prefix, int height,
                const QStringList& times)
{
    const int ownHeight = int(timeline->engineTimeline()->getVideoResolution().imageHeight);
    for (int i = 0; i < times.size(); ++i) {
        bool valid = false;
        const double seconds = times[i].toDouble(&valid);
        if (!valid || !std::isfinite(seconds) || seconds < 0)
            return fail(2, "not a time in seconds: " + times[i]);
        // The export's frame times are whole microseconds rounded down.
        const auto time = int64_t(std::floor(seconds * 1000000 + 1e-3));
        const QImage frame = manager->grabImageFromTimeline(
            timeline, time, height > 0 ? height : ownHeight, ownHeight, 0);
        const QString path = prefix + "-" + QString::number(i) + ".png";
        if (frame.isNull() || !frame.save(path))
            return fail(1, "no frame at " + times[i] + " s written to " + path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The engine's contexts share objects with Qt's, as in the editor.
    setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool validHeight = false;
    const int height = arguments.size() > 3 ? arguments[3].toInt(&validHeight) : 0;
    if (arguments.size() < 5 || !validHeight || height < 0)
        return fail(2, "usage: ks_draft_frames <project.xml> <output prefix> <height> "
                       "<seconds>...");
    QFile project(arguments[1]);
    if (!project.open(QIODevice::ReadOnly))
        return fail(1, "cannot read " + arguments[1]);

    EkRegisterBuiltinEffectsOnce();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    QString error;
    QSharedPointer<CKSTimeline> timeline =
        manager->readProjectXml(project.readAll(), {}, nullptr, nullptr, &error);
    int result = 0;
    if (!timeline || !error.isEmpty())
        result = fail(1, "no timeline in " + arguments[1] + (error.isEmpty() ? "" : ": " + error));
    else
        result = writeFrames(manager, timeline.data(), arguments[2], height, arguments.mid(4));
    if (timeline)
        manager->removeTimeline(timeline.data());
    timeline.reset();
    delete manager;
    // Leaving main ends Qt's EGL display, and Mesa then unloads its driver
    // with blocks that only the driver's own globals pointed at: at exit
    // LeakSanitizer would report them, unable even to name the driver. Every
    // object of ours is gone by now, so the leak check runs here instead.
#ifdef EK_TEST_ADDRESS_SANITIZER
    __lsan_do_leak_check();
#endif
    return result;
}
