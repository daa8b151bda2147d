#pragma once

// What the project-document benchmarks share: the engine manager under a
// GUI application, and the 300-clip project that make_project.py generates
// (six raw effects and a positioner per clip) read into its current
// timeline.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "bench/support/EkBenchOptions.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkBuildPaths.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdlib>
#include <string>

constexpr int kClips = 300;
constexpr int64_t kClipDuration = 2000000;

inline CKSEngineManager* manager()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    EkRegisterBuiltinEffectsOnce();
    return CKSEngineManager::getInstance();
}

// The generated document, made once per process.
inline const QByteArray& projectDocument()
{
    static const QByteArray document = [] {
        const std::string path =
            std::string(EkBenchOption("folder", "/tmp")) + "/ks_project_bench.xml";
        const std::string command = std::string(EkBuildPath("KS_BENCH_PYTHON")) + " " +
                                    EkBuildPath("KS_BENCH_MAKE_PROJECT") + " '" + path + "'";
        if (std::system(command.c_str()) != 0)
            return QByteArray();
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return document;
}

// The project in the manager's current timeline.
inline CKSTimeline* projectTimeline()
{
    CKSEngineManager* engine = manager();
    CKSTimeline* timeline = engine->createDefaultTimeline();
    engine->readProjectXml(projectDocument(), engine->currentTimeline, nullptr, nullptr);
    return timeline;
}
