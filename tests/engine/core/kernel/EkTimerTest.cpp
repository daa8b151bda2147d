// Timers of objects on engine threads, and the timer list's ordering.
#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkTimerList.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(EkTimerList, EqualDueTimesFireInTheOrderTheTimersWereStarted)
{
    std::vector<int> fired;
    EkTestObject objects[3];
    for (EkTestObject& object : objects)
        object.onTimer = [&](CEkTimerEvent* e) { fired.push_back(e->timerId()); };
    CEkTimerList list;
    // Due one millisecond ago, so the timers are ready at once and activateTimers needs no
    // waiting.
    const int64_t due = list.updateCurrentTime() - 1;
    // The ids 7, 3, 5 are deliberately out of numeric order: sorting by id would give 3, 5, 7 and
    // fail the check on the firing order.
    list.registerTimer(7, 1000, &objects[0], due);
    list.registerTimer(3, 1000, &objects[1], due);
    list.registerTimer(5, 1000, &objects[2], due);
    list.registerTimer(9, 1000, &objects[0], due - 1); // earlier: first
    EXPECT_EQ(list.activateTimers(), 4);
    EXPECT_EQ(fired, (std::vector<int>{9, 7, 3, 5}));
    // Each is now an interval ahead, so nothing fires again yet.
    EXPECT_EQ(list.activateTimers(), 0);
    EXPECT_GT(list.timeToWait(), 0);
}

TEST(EkTimer, RefusedStartsReturnZeroWithTheirWarnings)
{
    EkLogCapture capture;
    EkTestObject onMain; // the main thread was not started by the engine
    EXPECT_EQ(onMain.startTimer(10), 0);
    EXPECT_TRUE(capture.contains(
        "CEkObject::startTimer: Timers can only be used with threads started with CEkThread\n"));

    EkWorkerThread worker;
    capture.clear();
    // Called from the test's thread while the object lives on the worker, so the thread check must
    // refuse it although the interval is valid.
    EXPECT_EQ(worker.object->startTimer(10), 0);
    EXPECT_TRUE(
        capture.contains("CEkObject::startTimer: Timers cannot be started from another thread\n"));

    for (int interval : {0, -5}) {
        capture.clear();
        // Runs on the owning thread, so that the interval is what gets refused and not the caller.
        runOn(worker.object, [&] { EXPECT_EQ(worker.object->startTimer(interval), 0); });
        EXPECT_TRUE(capture.contains(
            "CEkObject::startTimer: Timers cannot have negative or zero intervals\n"));
    }
}

TEST(EkTimer, KillTimerRefusalsAndNoOps)
{
    EkWorkerThread worker;
    EkLogCapture capture;
    worker.object->killTimer(1);
    EXPECT_TRUE(
        capture.contains("CEkObject::killTimer: Timers cannot be stopped from another thread\n"));
    capture.clear();
    worker.object->setObjectName(CEkString("Waveform Engine Worker"));
    runOn(worker.object, [&] {
        worker.object->killTimer(0); // nothing, no timers yet either
        // An interval of 100 seconds keeps the timer from firing while the test runs.
        const int id = worker.object->startTimer(100000);
        // Zero is what a refused startTimer returns, so passing it on to killTimer must stay
        // silent, with or without other timers running.
        worker.object->killTimer(0);
        EXPECT_TRUE(capture.messages().empty());
        // The object has just one timer, so the next id is not one of its own and must be
        // reported, together with the object's name.
        worker.object->killTimer(id + 1);
        EXPECT_TRUE(capture.contains("CEkObject::killTimer(): Error: timer id " +
                                     std::to_string(id + 1) + " is not valid for object"));
        EXPECT_TRUE(capture.contains(" (Waveform Engine Worker), timer has not been killed\n"));
        worker.object->killTimer(id);
    });
}

TEST(EkTimer, ATimerKilledInsideItsOwnEventIsGoneAndTheOthersGoOn)
{
    EkWorkerThread worker;
    int selfKilling = 0;
    int others = 0;
    int selfKillingId = 0;
    CEkSyncEvent enough;
    worker.object->onTimer = [&](CEkTimerEvent* e) {
        if (e->timerId() == selfKillingId) {
            ++selfKilling;
            // Removes the timer whose event is being delivered, so the timer list must cope with
            // losing that entry in the middle of its pass.
            worker.object->killTimer(selfKillingId);
        }
        else if (++others == 5) {
            enough.set();
        }
    };
    // Both timers start within one call on the worker, so the id is stored before the loop can
    // deliver a timer event that compares against it.
    runOn(worker.object, [&] {
        selfKillingId = worker.object->startTimer(1);
        worker.object->startTimer(2);
    });
    // Five firings of the 2 ms timer leave the 1 ms timer ample time to fire again if it had
    // survived.
    ASSERT_TRUE(enough.wait(kDeadlockGuardMs));
    EkLogCapture capture;
    runOn(worker.object, [&] {
        EXPECT_EQ(selfKilling, 1);
        // A second kill must report the id as invalid, which shows that the first one really
        // removed the timer.
        worker.object->killTimer(selfKillingId);
    });
    EXPECT_TRUE(capture.contains("is not valid for object"));
}

TEST(EkTimer, ABlockedLoopFiresOnceAfterwardsInsteadOfABurst)
{
    constexpr int kInterval = 20;
    EkWorkerThread worker;
    std::vector<int64_t> times;
    CEkSyncEvent enough;
    worker.object->onTimer = [&](CEkTimerEvent*) {
        times.push_back(EkMonotonicMilliseconds());
        // The first event blocks the loop for 200 ms, ten times the interval, while further due
        // times pass.
        if (times.size() == 1)
            EkMSleep(10 * kInterval); // ten intervals missed
        if (times.size() == 3)
            enough.set();
    };
    runOn(worker.object, [&] { worker.object->startTimer(kInterval); });
    ASSERT_TRUE(enough.wait(kDeadlockGuardMs));
    // The timer keeps running and appending to the vector, so it is read on the worker, where no
    // append can happen meanwhile. Half an interval, 10 ms, allows for jitter, while a burst would
    // show a gap near 0.
    runOn(worker.object, [&] {
        // A catch-up burst would deliver the third event right after the
        // second; instead it is due an interval after the loop came back.
        EXPECT_GE(times[2] - times[1], kInterval / 2);
    });
}

TEST(EkTimer, MovingAnObjectStopsItsTimersWithAWarning)
{
    EkWorkerThread worker;
    EkLogCapture capture;
    EkTestObject* moving = nullptr;
    int fired = 0;
    // Start and move happen in one call, so the loop gets no chance to fire the 1 ms timer in
    // between and the count must stay 0.
    runOn(worker.object, [&] {
        moving = new EkTestObject;
        moving->onTimer = [&](CEkTimerEvent*) { ++fired; };
        moving->startTimer(1);
        moving->moveToThread(nullptr);
    });
    EXPECT_TRUE(
        capture.contains("Stop all object's timers while moving object to another thread!"));
    EXPECT_EQ(moving->thread(), nullptr);
    runOn(worker.object, [] {}); // one more loop pass: the timer stays silent
    EXPECT_EQ(fired, 0);
    delete moving;
}
