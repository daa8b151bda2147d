#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// Runs the calling thread's event loop until `condition` holds or
// `milliseconds` have passed; true when it holds. The loop sleeps until its
// next event, and a timer wakes it every few milliseconds for conditions that
// other threads change without posting one. Polling instead
// (processEvents(flags, ms) never waits for an event, whatever its flags)
// takes a whole core from the threads the test is waiting for.
template <typename Condition>
bool EkProcessEventsUntil(Condition&& condition, int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (elapsed.hasExpired(milliseconds))
            return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
