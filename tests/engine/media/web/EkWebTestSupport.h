#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The toolkit application the manager's HTTP runs under; made once per test
// program (each case runs in its own process).
inline void EkEnsureCoreApplication()
{
    static int argc = 1;
    static char name[] = "ek_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs the event loop of this (the GUI) thread until `done` says so; the
// workers that set what `done` looks at wake the loop with EkWakeGuiLoop.
inline void EkLoopUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

inline void EkWakeGuiLoop()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// Runs `work` on an engine-like thread while this thread keeps the event
// loop (and so every HTTP transfer) going.
inline void EkRunOffGuiThread(const std::function<void()>& work)
{
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
        EkWakeGuiLoop();
    });
    EkLoopUntil([&] { return finished.load(); });
    worker.join();
}

// One request as the loopback server logged it.
struct SEkServedRequest {
    double time = 0; // the server's monotonic seconds
    std::string path;
    std::string range;
};

// The loopback test server (tests/support/web/ek_web_test_server.py) over
// a folder of fixtures; HTTPS with a certificate and key when given.
class EkWebTestServer {
public:
    explicit EkWebTestServer(const std::string& root, const std::string& cert = {},
                             const std::string& key = {})
        : m_folder(EkTestFolder()), m_log(m_folder + "/server.log")
    {
        const std::string portFile = m_folder + "/server.port";
        QFile::remove(QString::fromStdString(portFile));
        QStringList arguments{EkBuildPath("EK_WEB_TEST_SERVER"), "--root",
                              QString::fromStdString(root),      "--log",
                              QString::fromStdString(m_log),     "--port-file",
                              QString::fromStdString(portFile)};
        if (!cert.empty())
            arguments << "--cert" << QString::fromStdString(cert) << "--key"
                      << QString::fromStdString(key);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QString::fromStdString(EkTestPython()), arguments);
        m_process.waitForStarted();
        QFile port(QString::fromStdString(portFile));
        while (!port.exists() && m_process.state() == QProcess::Running)
            QThread::msleep(20);
        if (port.open(QIODevice::ReadOnly))
            m_port = port.readAll().toInt();
        m_scheme = cert.empty() ? "http" : "https";
    }
    ~EkWebTestServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool running() const { return m_port > 0; }
    std::string base() const { return m_scheme + "://127.0.0.1:" + std::to_string(m_port); }
    // The address of a fixture answered in a fault mode ("ok", "404", ...).
    std::string url(const std::string& mode, const std::string& name) const
    {
        return base() + "/" + mode + "/" + name;
    }
    std::vector<SEkServedRequest> requests() const
    {
        std::vector<SEkServedRequest> served;
        QFile log(QString::fromStdString(m_log));
        if (!log.open(QIODevice::ReadOnly))
            return served;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.isEmpty())
                continue;
            served.push_back(SEkServedRequest{entry["t"].toDouble(),
                                              entry["path"].toString().toStdString(),
                                              entry["range"].toString().toStdString()});
        }
        return served;
    }
    // The requests for one path, in the order served.
    std::vector<SEkServedRequest> requestsFor(const std::string& path) const
    {
        std::vector<SEkServedRequest> matching;
        for (const SEkServedRequest& request : requests()) {
            if (request.path.compare(0, path.size(), path) == 0)
                matching.push_back(request);
        }
        return matching;
    }

private:
    std::string m_folder;
    std::string m_log;
    QProcess m_process;
    int m_port = 0;
    std::string m_scheme;
};

// A file of the given size of seeded random bytes.
inline std::string EkMakeRandomFile(const std::string& path, int64_t size)
{
    EkReadCommandOutput(EkPythonCommand("import random, sys\n"
                                        "data = random.Random(1).randbytes(int(sys.argv[2]))\n"
                                        "open(sys.argv[1], 'wb').write(data)\n",
                                        "'" + path + "' " + std::to_string(size)));
    return path;
}

// Every web test: the toolkit application with the engine's GUI-thread
// bridge, and a cache location of the test's own.
class EkWebTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureCoreApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
        m_folder = EkFreshTestFolder();
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(m_folder + "/cache"));
    }
    std::string m_folder;
};
