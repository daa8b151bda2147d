// Measures the material-centre client for material_centre.sh:
//   download <url> <file>          one package download on this thread
//   covers <base> <count> <folder> <count> covers on the 20 download workers
//   idle <seconds>                 processor use of a client that waits
// Each prints "name=value" lines.
#include "app/browser/http/KSHTTPSynchronization.h"
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/browser/http/KSHttpTaskParameter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

long statusKib(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<int>(strlen(field))).trimmed().split(' ')[0].toLong();
    }
    return -1;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int download(const QString& url, const QString& path)
{
    const long rssBefore = statusKib("VmRSS:");
    CKSHttpTaskParameter task;
    task.name = "package";
    task.kind = CKSHttpTaskParameter::KindDownload;
    task.url = url;
    task.filePath = path;
    CKSHTTPSynchronization executor;
    executor.setTask(&task);
    QElapsedTimer clock;
    clock.start();
    const CKSHttpTaskResponse* response = executor.exec();
    std::printf("seconds=%.3f\nrss_growth_kib=%ld\nsuccess=%d\n", clock.elapsed() / 1000.0,
                statusKib("VmHWM:") - rssBefore, response->success ? 1 : 0);
    return response->success ? 0 : 1;
}

int covers(const QString& base, int count, const QString& folder)
{
    CKSHttpGetEffectManager* client = CKSHttpGetEffectManager::instance();
    int finished = 0;
    int failed = 0;
    QObject::connect(client, &CKSHttpGetEffectManager::signalLoadAssetFinish,
                     [&](const QString&, bool success) {
                         ++finished;
                         failed += success ? 0 : 1;
                         if (finished == count)
                             QCoreApplication::quit();
                     });
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        SKSEffectInfo info;
        info.id = QString("M%1").arg(i);
        info.coverUrl = base + QString("covers/c%1.png").arg(i);
        info.coverPath = folder + QString("/c%1.png").arg(i);
        client->downloadCover(info);
    }
    QCoreApplication::exec();
    std::printf("seconds=%.3f\nfailed=%d\n", clock.elapsed() / 1000.0, failed);
    CKSHttpGetEffectManager::release();
    return failed == 0 ? 0 : 1;
}

int idle(int seconds)
{
    CKSHttpGetEffectManager::instance();
    const double before = processorSeconds();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    std::printf("core_percent=%.3f\n", 100.0 * (processorSeconds() - before) / seconds);
    CKSHttpGetEffectManager::release();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == "download")
        return download(arguments[2], arguments[3]);
    if (arguments.size() == 5 && arguments[1] == "covers")
        return covers(arguments[2], arguments[3].toInt(), arguments[4]);
    if (arguments.size() == 3 && arguments[1] == "idle")
        return idle(arguments[2].toInt());
    std::fprintf(stderr, "usage: %s download URL FILE | covers BASE COUNT FOLDER | idle SECONDS\n",
                 argv[0]);
    return 2;
}
