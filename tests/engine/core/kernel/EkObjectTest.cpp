/*
 * Exercises the event queue of CEkObject: posting, direct notification, filtered delivery,
 * withdrawal, moves between threads and deferred deletion. The tests queue counted events and
 * follow their fate twice, through an atomic that counts destructions and through callbacks on the
 * test object that record deliveries. Delivery comes either from an explicit sendPostedEvents on
 * the test's own thread or from the loop of a running CEkThread. Where a worker fills in the
 * results, a CEkSyncEvent, runOn or the thread's wait comes before they are read.
 */
#include "engine/core/kernel/EkObject.h"

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkThread.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

TEST(EkObject, PostingToANullReceiverDeletesTheEventAndWarns)
{
    EkLogCapture capture;
    std::atomic<int> destroyed{0};
    // postEvent takes ownership even when it refuses the receiver. The count must be 1 right after
    // the call, with no delivery pass in between, or the event would leak.
    CEkObject::postEvent(nullptr, new EkCountedEvent(1000, &destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(capture.contains("CEkObject::postEvent: Unexpected null receiver\n"));

    // Both arguments are null, and the warning expected is the one about the receiver. The result
    // is true although nothing was delivered.
    EXPECT_TRUE(CEkObject::notify(nullptr, nullptr));
    EXPECT_TRUE(capture.contains("CEkObject::notify: Unexpected null receiver\n"));
}

TEST(EkObject, TheNameIsEmptyUntilSet)
{
    EkTestObject object;
    EXPECT_TRUE(object.objectName().isEmpty());
    object.setObjectName(CEkString("Asset Package Worker"));
    EXPECT_EQ(object.objectName(), CEkString("Asset Package Worker"));
}

TEST(EkObject, DefaultDispatchHandlesRuntimeAndComponentTypes)
{
    // The border lies between 999 and 1000. The tried types below it are neither handled nor
    // passed to the custom handler; 1000 and 2009 are both.
    struct {
        uint16_t type;
        bool handled;
        bool reachesCustomEvent;
    } const cases[] = {
        {0, false, false},   {4, false, false},  {500, false, false},
        {999, false, false}, {1000, true, true}, {2009, true, true},
    };
    for (const auto& c : cases) {
        EkTestObject object;
        bool reached = false;
        object.onCustom = [&](CEkEvent*) { reached = true; };
        CEkEvent event(c.type);
        // notify delivers before it returns and does not take the event over, so the event can
        // live on the stack and the flag can be checked on the next line.
        EXPECT_EQ(CEkObject::notify(&object, &event), c.handled) << c.type;
        EXPECT_EQ(reached, c.reachesCustomEvent) << c.type;
    }
}

TEST(EkObject, DestroyingAnObjectDeletesItsQueuedEventsUndelivered)
{
    std::atomic<int> destroyed{0};
    int delivered = 0;
    auto* object = new EkTestObject;
    object->onCustom = [&](CEkEvent*) { ++delivered; };
    for (int i = 0; i < 3; ++i)
        CEkObject::postEvent(object, new EkCountedEvent(1000, &destroyed));
    // The destructor has to empty the queue of the object's events, because a later pass would
    // otherwise deliver to a dead receiver. The count of 3 shows that they are deleted as well,
    // not just unlinked.
    delete object;
    EXPECT_EQ(destroyed, 3);
    CEkObject::sendPostedEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(EkObject, FilteredDeliveryAndWithdrawalLeaveOtherEventsInOrder)
{
    std::atomic<int> destroyed{0};
    std::vector<int> order;
    EkTestObject object;
    EkTestObject other;
    object.onCustom = [&](CEkEvent* e) { order.push_back(static_cast<EkCountedEvent*>(e)->value); };
    // The other receiver records -1 instead of the event's value, so its delivery can be told
    // apart in the shared order list.
    other.onCustom = [&](CEkEvent*) { order.push_back(-1); };
    CEkObject::postEvent(&object, new EkCountedEvent(1001, &destroyed, 1));
    CEkObject::postEvent(&object, new EkCountedEvent(1002, &destroyed, 2));
    CEkObject::postEvent(&other, new EkCountedEvent(1001, &destroyed, 0));
    CEkObject::postEvent(&object, new EkCountedEvent(1001, &destroyed, 3));
    CEkObject::postEvent(&object, new EkCountedEvent(1003, &destroyed, 4));

    // Both receiver and type must match. Values 1 and 3 are delivered, 2 stays because of its
    // type, and the event for the other object stays although its type is 1001 too.
    CEkObject::sendPostedEvents(&object, 1001);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    // Withdrawal deletes without delivering: events 1 and 3 were destroyed after delivery, and
    // event 4 now makes three.
    CEkObject::removePostedEvents(&object, 1003);
    EXPECT_EQ(destroyed, 3);
    // Without a receiver the pass serves both objects in posting order, so 2 comes before the
    // other object's event. The filtered pass before it has not disturbed that order.
    CEkObject::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, -1}));
    EXPECT_EQ(destroyed, 5);
}

TEST(EkObject, DeletingAPostedEventWithdrawsIt)
{
    std::atomic<int> destroyed{0};
    int delivered = 0;
    EkTestObject object;
    object.onCustom = [&](CEkEvent*) { ++delivered; };
    auto* event = new EkCountedEvent(1000, &destroyed);
    CEkObject::postEvent(&object, event);
    EXPECT_TRUE(event->isPosted());
    // The sender may still delete an event it has posted, as long as it has not been delivered.
    // The queue must forget the pointer, or the next pass would use freed memory.
    delete event;
    CEkObject::sendPostedEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(EkObject, EventsFromSeveralProducersArriveInEachProducersOrder)
{
    constexpr int kProducers = 4;
    constexpr int kEventsEach = 2000;
    EkWorkerThread worker;
    // Starting at -1 lets the first number of a producer, 0, pass the same "previous plus one"
    // check as the later ones.
    std::vector<int> lastSeen(kProducers, -1);
    bool inOrder = true;
    std::atomic<int> received{0};
    CEkSyncEvent allReceived;
    worker.object->onCustom = [&](CEkEvent* e) {
        const int value = static_cast<EkCountedEvent*>(e)->value;
        // The value carries both producer and sequence number: event 5 of producer 2 is 2 * 2000 +
        // 5 = 4005, and 4005 / 2000 gives 2 while 4005 % 2000 gives 5.
        const int producer = value / kEventsEach;
        inOrder = inOrder && value % kEventsEach == lastSeen[size_t(producer)] + 1;
        lastSeen[size_t(producer)] = value % kEventsEach;
        if (++received == kProducers * kEventsEach)
            allReceived.set();
    };
    std::atomic<int> destroyed{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEventsEach; ++i)
                CEkObject::postEvent(worker.object,
                                     new EkCountedEvent(1000, &destroyed, p * kEventsEach + i));
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    // The time limit turns a lost event into a failed test instead of a hang.
    ASSERT_TRUE(allReceived.wait(kDeadlockGuardMs));
    // The flag is a plain bool written on the worker, so it is read there. The round trip also
    // lets the last event be destroyed after its handler has signalled, before the destructions
    // are counted.
    runOn(worker.object, [&] { EXPECT_TRUE(inOrder); });
    EXPECT_EQ(destroyed, kProducers * kEventsEach);
}

TEST(EkObject, MoveToThreadCarriesQueuedEventsAlongInOrder)
{
    CEkThread thread;
    auto* object = new EkTestObject;
    std::vector<int> order;
    std::vector<CEkThread*> threads;
    CEkSyncEvent done;
    object->onCustom = [&](CEkEvent* e) {
        order.push_back(static_cast<EkCountedEvent*>(e)->value);
        threads.push_back(CEkThread::currentThread());
        if (order.size() == 3)
            done.set();
    };
    std::atomic<int> destroyed{0};
    for (int i = 1; i <= 3; ++i)
        CEkObject::postEvent(object, new EkCountedEvent(1000, &destroyed, i));
    // The thread is not running yet. The move changes the object's thread at once, and the three
    // queued events wait there until start.
    object->moveToThread(&thread);
    EXPECT_EQ(object->thread(), &thread);
    // Nothing is left behind on this thread's queue.
    CEkObject::sendPostedEvents();
    thread.start();
    ASSERT_TRUE(done.wait(kDeadlockGuardMs));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(threads, (std::vector<CEkThread*>(3, &thread)));
    // The object now belongs to the other thread, so its deletion is requested rather than done
    // here; the request is carried out before the thread has finished.
    object->deleteLater();
    thread.quit();
    EXPECT_TRUE(thread.wait(kDeadlockGuardMs));
}

TEST(EkObject, OnlyTheObjectsThreadMayMoveIt)
{
    EkWorkerThread worker;
    EkLogCapture capture;
    // The call comes from the test's thread, not the worker, so it must change nothing and leave a
    // warning.
    worker.object->moveToThread(nullptr);
    EXPECT_EQ(worker.object->thread(), &worker.thread);
    EXPECT_TRUE(capture.contains("CEkObject::moveToThread: Current thread ("));
    // The text for a null target depends on how the platform prints a null pointer, so both forms
    // are accepted.
    EXPECT_TRUE(capture.contains("Cannot move to target thread (0)") ||
                capture.contains("Cannot move to target thread ((nil))"));

    capture.clear();
    CEkObject::sendPostedEvents(worker.object);
    EXPECT_TRUE(capture.contains("CEkObject::sendPostedEvents: Cannot send posted events for "
                                 "objects in another thread"));
}

TEST(EkObject, ADetachedObjectCanBeTakenOverByTheCallingThread)
{
    EkWorkerThread worker;
    EkTestObject* detached = nullptr;
    runOn(worker.object, [&] {
        detached = new EkTestObject;
        // Detaching has to happen on the object's own thread. Afterwards it belongs to no thread,
        // which is what lets the test's thread claim it below.
        detached->moveToThread(nullptr);
    });
    EXPECT_EQ(detached->thread(), nullptr);
    detached->moveToThread(CEkThread::currentThread());
    EXPECT_EQ(detached->thread(), CEkThread::currentThread());
    delete detached;
}

TEST(EkObject, ASecondDeleteLaterIsDiscarded)
{
    int destructions = 0;
    auto* object = new EkTestObject;
    object->onDestroy = [&] { ++destructions; };
    // Two requests are made for one object. If both were carried out, the second would reach an
    // object already deleted.
    object->deleteLater();
    object->deleteLater();
    // Posted outside any delivery: delivered by a deferred-delete pass at the
    // same depth, as at the end of a thread.
    CEkObject::sendPostedEvents(nullptr, EkEventDeferredDelete);
    EXPECT_EQ(destructions, 1);
}

TEST(EkObject, DeleteLaterInsideAHandlerWaitsUntilTheHandlerReturns)
{
    CEkThread thread;
    auto* object = new EkTestObject;
    object->moveToThread(&thread);
    thread.start();
    CEkSyncEvent destroyed;
    bool aliveAfterNestedDelivery = false;
    object->onDestroy = [&] { destroyed.set(); };
    runOn(object, [&] {
        object->deleteLater();
        // This pass runs inside a delivery, one level deeper than the loop. The deletion requested
        // above must be held back, or the object would vanish under its own running handler.
        CEkObject::sendPostedEvents(object);
        // A wait of 0 only polls. The result is stored before the destructor can signal, so the
        // test's thread may read it once its own wait succeeds.
        aliveAfterNestedDelivery = !destroyed.wait(0);
    });
    EXPECT_TRUE(destroyed.wait(kDeadlockGuardMs));
    EXPECT_TRUE(aliveAfterNestedDelivery);
    thread.quit();
    EXPECT_TRUE(thread.wait(kDeadlockGuardMs));
}

TEST(EkObject, DeleteLaterFromAnotherThreadRunsOnTheWorkerWhenItsThreadFinishes)
{
    CEkThread thread;
    auto* object = new EkTestObject;
    object->moveToThread(&thread);
    thread.start();
    CEkThread* destroyedOn = nullptr;
    object->onDestroy = [&] { destroyedOn = CEkThread::currentThread(); };
    object->deleteLater();
    // quit may take effect before the loop has reached the deletion request. The request must
    // still be honoured as the thread finishes, and on that thread.
    thread.quit();
    ASSERT_TRUE(thread.wait(kDeadlockGuardMs));
    EXPECT_EQ(destroyedOn, &thread);
}
