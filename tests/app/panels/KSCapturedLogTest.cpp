// The log capture the panel tests use while engine threads keep logging:
// lines from other threads land whole, and never in a capture that is gone.
#include "tests/app/support/KSCapturedLog.h"

#include <gtest/gtest.h>

#include <QDebug>

#include <atomic>
#include <thread>
#include <vector>

TEST(KSCapturedLogTest, ThreadsLoggingWhileCapturesComeAndGoLoseNothingInACapture)
{
    // Between captures the workers' lines go nowhere rather than to stderr.
    const QtMessageHandler outer =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t)
        loggers.emplace_back([&stop] {
            while (!stop)
                qDebug() << "worker line";
        });
    for (int round = 0; round < 200; ++round) {
        KSCapturedLog log;
        for (int i = 0; i < 50; ++i)
            qDebug() << "main line" << i;
        EXPECT_EQ(log.count("main line"), 50);
    }
    stop = true;
    for (std::thread& logger : loggers)
        logger.join();
    qInstallMessageHandler(outer);
}
