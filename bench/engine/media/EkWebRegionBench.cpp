// Sequential reading of a 64 MiB web resource from a loopback server of our
// own (tests/support/web/ek_web_test_server.py):
//   RegionRead: the region web reader I/O read to the end by an engine
//               thread (a new manager each time, so no block is held) /
//               curl -s -o /dev/null on the same address
#include "bench/tools/BenchProcess.h"

#include "engine/core/EkPlatformEventHandler.h"
#include "engine/media/EkCustomFFMpegIO.h"
#include "engine/media/EkWebReaderManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kResourceSize = 64 << 20;

// The server over a folder holding the resource; its address.
const std::string& resourceUrl()
{
    static QProcess server;
    static const std::string url = [] {
        static int argc = 1;
        static char name[] = "bench_ek_media";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        EkEnsureQtEventHandler();
        const std::string folder = BenchFolder("web");
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder + "/cache"));
        BenchRun("head -c " + std::to_string(kResourceSize) + " /dev/urandom > '" + folder +
                 "/resource.bin'");
        const QString portFile = QString::fromStdString(folder + "/port");
        server.start("/usr/bin/python3",
                     {EK_WEB_TEST_SERVER, "--root", QString::fromStdString(folder), "--log",
                      QString::fromStdString(folder + "/server.log"), "--port-file", portFile});
        while (!QFile::exists(portFile) && server.state() != QProcess::NotRunning)
            QThread::msleep(20);
        QFile port(portFile);
        port.open(QIODevice::ReadOnly);
        return "http://127.0.0.1:" + port.readAll().toStdString() + "/ok/resource.bin";
    }();
    return url;
}

// Reads the whole resource on an engine-like thread while this thread runs
// the event loop; the bytes read.
int64_t readThroughRegionIO(const std::string& url)
{
    CEkWebReaderManager manager;
    std::atomic<bool> finished{false};
    int64_t total = 0;
    std::thread reader([&] {
        auto io = EkCreateCustomFFMpegIO(CEkString(url.c_str()), true, &manager);
        std::vector<uint8_t> buffer(EkCustomIOBufferSize);
        for (int32_t got; io && (got = io->read(buffer.data(), int32_t(buffer.size()))) > 0;)
            total += got;
        finished = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    reader.join();
    return total;
}

void BM_RegionRead_Ek(benchmark::State& state)
{
    const std::string& url = resourceUrl();
    for (auto _ : state) {
        if (readThroughRegionIO(url) != kResourceSize) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kResourceSize);
}

void BM_RegionRead_Curl(benchmark::State& state)
{
    const std::string& url = resourceUrl();
    for (auto _ : state) {
        if (!BenchRun("curl -s -o /dev/null '" + url + "'")) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kResourceSize);
}

} // namespace

BENCHMARK(BM_RegionRead_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegionRead_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();
