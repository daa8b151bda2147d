#pragma once

// The material-centre client's tests: a loopback server of their own
// (tests/support/web/ks_material_centre_server.py) with fault modes and a
// log of every request, and a fresh home folder per test so that settings
// and cache folders never leak between tests.
#include "app/browser/http/KSMaterialCentreSettings.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QUrlQuery>

#include <functional>
#include <string>

// One request as the server logged it.
struct SKSServedRequest {
    double time = 0;
    QString event;
    QString method;
    QString path;
    QString query;
    QString token;
    bool hasToken = false;
    QString contentType;

    QString item(const QString& key) const
    {
        return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
    }
};

class KSMaterialCentreTestServer {
public:
    KSMaterialCentreTestServer(const std::string& folder, const QStringList& options)
        : m_log(QString::fromStdString(folder + "/server.log"))
    {
        const QString portFile = QString::fromStdString(folder + "/server.port");
        QFile::remove(portFile);
        QFile::remove(m_log);
        QStringList arguments{EkBuildPath("KS_MATERIAL_CENTRE_SERVER"), "--log", m_log, "--port-file", portFile};
        m_https = options.contains("--cert");
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QString::fromStdString(EkTestPython()), arguments + options);
        m_process.waitForStarted();
        QFile port(portFile);
        while (!port.exists() && m_process.state() == QProcess::Running)
            QThread::msleep(20);
        if (port.open(QIODevice::ReadOnly))
            m_port = port.readAll().toInt();
    }
    ~KSMaterialCentreTestServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool running() const { return m_port > 0; }
    QString base() const
    {
        return QString("%1://127.0.0.1:%2/").arg(m_https ? "https" : "http").arg(m_port);
    }

    // The logged requests ("start" entries) whose path begins with `prefix`.
    QList<SKSServedRequest> requests(const QString& prefix = "/",
                                     const QString& event = "start") const
    {
        QList<SKSServedRequest> served;
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return served;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.isEmpty() || entry["event"].toString() != event ||
                !entry["path"].toString().startsWith(prefix))
                continue;
            served.append(SKSServedRequest{entry["t"].toDouble(), entry["event"].toString(),
                                           entry["method"].toString(), entry["path"].toString(),
                                           entry["query"].toString(), entry["token"].toString(),
                                           entry["token"].isString(),
                                           entry["contentType"].toString()});
        }
        return served;
    }

private:
    QString m_log;
    QProcess m_process;
    int m_port = 0;
    bool m_https = false;
};

// Keeps the event loop of this thread going until `done` says so or the
// limit passes (a broken client fails the test instead of hanging it).
inline bool KSWaitUntil(const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

// A fresh home: settings and the cache folders of the client live there.
class KSMaterialCentreTest : public testing::Test {
protected:
    void SetUp() override
    {
        KSTestApplication();
        m_folder = EkFreshTestFolder();
        m_home = QString::fromStdString(m_folder + "/home");
        QDir().mkpath(m_home);
        qputenv("HOME", m_home.toUtf8());
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(variable);
    }

    // Points the client at `base` with the given timeout.
    void configure(const QString& base, int timeoutMs = 10000)
    {
        QSettings settings(SKSMaterialCentreSettings::filePath(), QSettings::IniFormat);
        settings.setValue("server/baseAddress", base);
        settings.setValue("server/timeoutMs", timeoutMs);
    }

    std::string m_folder;
    QString m_home;
};
