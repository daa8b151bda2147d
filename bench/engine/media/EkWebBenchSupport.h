#pragma once

#include "bench/tools/BenchProcess.h"

#include "engine/core/kernel/EkMediaAllocatorPolicy.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "tests/support/EkBuildPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The web benchmarks' rig: the toolkit application whose thread runs the
// web reader manager's HTTP, and our loopback test server
// (tests/support/web/ek_web_test_server.py) over a folder.

// Starts the application (once, with the allocator set up as the streaming
// context's start sets it) and the server; the server's base address. The
// folder also holds the web cache.
inline std::string EkBenchStartWebServer(const std::string& folder, QProcess& server)
{
    static int argc = 1;
    static char name[] = "bench_ek_media";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        EkApplyMediaAllocatorPolicy();
        new QCoreApplication(argc, argv);
    }
    EkEnsureQtEventHandler();
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder + "/cache"));
    const QString portFile = QString::fromStdString(folder + "/port");
    server.start("/usr/bin/python3",
                 {EkBuildPath("EK_WEB_TEST_SERVER"), "--root", QString::fromStdString(folder),
                  "--log", QString::fromStdString(folder + "/server.log"), "--port-file",
                  portFile});
    while (!QFile::exists(portFile) && server.state() != QProcess::NotRunning)
        QThread::msleep(20);
    QFile port(portFile);
    port.open(QIODevice::ReadOnly);
    return "http://127.0.0.1:" + port.readAll().toStdString();
}

// Runs `work` on an engine-like thread while this thread runs the event loop.
inline void EkBenchRunOffGuiThread(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread engine([&] {
        work();
        finished = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    engine.join();
}
