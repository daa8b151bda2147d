/*
 * Fills and hands out one process-wide record of the machine; the getter detects nothing, so the
 * numbers stay 0 until the collector has run on it.
 */
#include "engine/streaming/engine/EkSystemInfo.h"

#include "engine/core/log/EkMessageLogger.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

SEkSystemInfo* EkGetSystemInfo()
{
    static SEkSystemInfo info;
    return &info;
}

void EkCollectSystemInfo(SEkSystemInfo* info, bool log)
{
    info->processorCount = QThread::idealThreadCount();
    if (log)
        ekDebug("CPU count: %d", info->processorCount);
    // A process with no application object, or just a QCoreApplication, has no screens to ask for
    // and takes the failure path, with the processor count already stored.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    if (!screen) {
        ekCritical("Failed to get primary screen!");
        return;
    }
    const QSize size = screen->size();
    info->primaryScreenWidth = size.width();
    info->primaryScreenHeight = size.height();
    if (log)
        ekDebug("Primary screen size: %dx%d", size.width(), size.height());
}
