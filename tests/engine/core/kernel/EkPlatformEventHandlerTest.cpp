/*
 * Checks how events posted to a CEkPlatformEventHandler travel through Qt's event loop. Posting to
 * an empty queue sends one Qt event, a notifier, and later posts just join the queue until that
 * notifier arrives and drains it into onEvent. The fixture creates the application, then the
 * bridge, and counts notifiers with an event filter, while a recording handler keeps the delivered
 * values. Explicit sendPostedEvents calls drain a queue without waiting for its notifier.
 */
#include "engine/core/kernel/EkPlatformEventHandler.h"

#include "engine/core/kernel/EkEvent.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Has to equal the type the bridge posts, or the filter below would count nothing.
constexpr QEvent::Type kNotifierType = QEvent::Type(1001);

class EkValueEvent : public CEkEvent {
public:
    EkValueEvent(uint16_t type, int value) : CEkEvent(type), value(value) {}
    int value;
};

// The cast in onEvent is unchecked, so events of another class must not be delivered here. The
// test that posts counted events destroys the handler before any delivery.
class EkRecordingHandler : public CEkPlatformEventHandler {
public:
    std::vector<int> values;
    std::function<void(EkValueEvent*)> hook;

    void onEvent(CEkEvent* event) override
    {
        auto* valueEvent = static_cast<EkValueEvent*>(event);
        // The value is stored before the hook runs, so a hook that delivers more events from
        // within sees its own value first in the list.
        values.push_back(valueEvent->value);
        if (hook)
            hook(valueEvent);
    }
};

// Counts the toolkit notifiers that reach the bridge.
class EkNotifierCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == kNotifierType)
            ++count;
        // Returning false lets the notifier go on to the bridge; returning true would swallow it
        // and leave the queue undrained.
        return false;
    }
};

class EkBridgeTest : public ::testing::Test {
protected:
    EkBridgeTest() : m_application(m_argc, m_argv)
    {
        // The members are built before this body runs, so the application the bridge needs already
        // exists.
        EXPECT_TRUE(EkEnsureQtEventHandler());
        // A filter on the application object sees the events of all objects in the main thread, so
        // the bridge's own object need not be known.
        m_application.installEventFilter(&notifiers);
    }

    static void post(CEkPlatformEventHandler* handler, int value, uint16_t type = 2002)
    {
        CEkPlatformEventHandler::postEvent(handler, new EkValueEvent(type, value));
    }
    static void deliverToolkitEvents() { QCoreApplication::processEvents(); }

    // Declared before the application and therefore destroyed after it, so the filter outlives the
    // object it is installed on.
    EkNotifierCounter notifiers;

private:
    // QCoreApplication keeps references to argc and argv, so these three members must come before
    // it and live as long as it does.
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application;
};

} // namespace

TEST_F(EkBridgeTest, ABurstOfPostsGivesOneToolkitEventThatDeliversAllInOrder)
{
    EkRecordingHandler handler;
    std::thread producer([&] {
        for (int i = 1; i <= 3; ++i)
            post(&handler, i);
    });
    // All three posts must be queued before the loop runs; a delivery between them could call for
    // a second notifier.
    producer.join();
    deliverToolkitEvents();
    EXPECT_EQ(notifiers.count, 1);
    EXPECT_EQ(handler.values, (std::vector<int>{1, 2, 3}));
}

TEST_F(EkBridgeTest, APostWhileTheQueueIsBeingDispatchedGivesANewToolkitEvent)
{
    EkRecordingHandler handler;
    handler.hook = [&](EkValueEvent* e) {
        if (e->value == 2)
            post(&handler, 3); // the queue is empty again
    };
    post(&handler, 1);
    post(&handler, 2);
    deliverToolkitEvents();
    deliverToolkitEvents();
    EXPECT_EQ(notifiers.count, 2);
    EXPECT_EQ(handler.values, (std::vector<int>{1, 2, 3}));
}

TEST_F(EkBridgeTest, AFilteredDrainLeavesOtherTypesQueuedInOrder)
{
    EkRecordingHandler handler;
    post(&handler, 1, 2002);
    post(&handler, 2, 2006);
    post(&handler, 3, 2003);
    post(&handler, 4, 2006);
    post(&handler, 5, 2002);
    // The explicit drain takes 2 and 4 past the other types. The notifier sent for the first post
    // is still on its way and finds 1, 3 and 5.
    CEkPlatformEventHandler::sendPostedEvents(&handler, 2006);
    EXPECT_EQ(handler.values, (std::vector<int>{2, 4}));
    deliverToolkitEvents(); // the pending notifier brings the rest
    EXPECT_EQ(handler.values, (std::vector<int>{2, 4, 1, 3, 5}));
}

TEST_F(EkBridgeTest, ADestroyedHandlersEventsAreDeletedAndItsNotifierIgnored)
{
    std::atomic<int> destroyed{0};
    auto handler = std::make_unique<EkRecordingHandler>();
    CEkPlatformEventHandler::postEvent(handler.get(), new EkCountedEvent(2002, &destroyed));
    CEkPlatformEventHandler::postEvent(handler.get(), new EkCountedEvent(2002, &destroyed));
    // The two events go with the handler, but the notifier already sits in Qt's queue. It still
    // arrives, as the count shows, and must not reach the destroyed handler.
    handler.reset();
    EXPECT_EQ(destroyed, 2);
    deliverToolkitEvents();
    EXPECT_EQ(notifiers.count, 1);
}

TEST_F(EkBridgeTest, HandlerIdsCountUpAndAreNeverReused)
{
    uint64_t first;
    {
        EkRecordingHandler handler;
        first = handler.id();
    }
    // The first handler is gone by now, so an id given out again would show up here as first
    // instead of first + 1.
    EkRecordingHandler second, third;
    EXPECT_EQ(second.id(), first + 1);
    EXPECT_EQ(third.id(), first + 2);
}

// A handler used to run with the bridge's registry locked: creating or
// destroying a handler, or a nested event loop that delivers to the bridge,
// deadlocked there.
TEST_F(EkBridgeTest, AHandlerMayCreateAndDestroyHandlersAndRunANestedLoop)
{
    EkRecordingHandler handler;
    auto other = std::make_unique<EkRecordingHandler>();
    std::vector<int> seenAfterNestedLoop;
    QEventLoop* nestedLoop = nullptr;
    // Runs for each value. Value 1 posts 2 and enters the nested loop, value 2 ends that loop, and
    // value 3, posted after it, is left to the outer loop.
    handler.hook = [&](EkValueEvent* e) {
        if (e->value == 2)
            nestedLoop->quit();
        if (e->value != 1)
            return;
        EkRecordingHandler created;
        other.reset();
        // A modal dialog: the result posted meanwhile (the queue is empty
        // again) is delivered by the nested loop.
        post(&handler, 2);
        QEventLoop nested;
        // Must be set before exec, because the hook for value 2 uses the pointer from inside the
        // nested loop.
        nestedLoop = &nested;
        // Ends the nested loop if value 2 never arrives, so that the test fails on its
        // expectations instead of hanging.
        QTimer::singleShot(kDeadlockGuardMs, &nested, &QEventLoop::quit);
        nested.exec();
        seenAfterNestedLoop = handler.values;
        post(&handler, 3);
    };
    post(&handler, 1);
    deliverToolkitEvents();
    deliverToolkitEvents();
    EXPECT_EQ(seenAfterNestedLoop, (std::vector<int>{1, 2}));
    EXPECT_EQ(handler.values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(other, nullptr);
}

TEST(EkBridge, TheBridgeNeedsTheToolkitApplicationAndIsCreatedOnce)
{
    EkLogCapture capture;
    // A plain test, not the fixture, because the bridge must first be asked for while no
    // application exists.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(EkEnsureQtEventHandler());
    EXPECT_TRUE(capture.contains("QCoreApplication object is not ready!\n"));

    // Events posted before the bridge exists wait for an explicit drain.
    EkRecordingHandler handler;
    CEkPlatformEventHandler::postEvent(&handler, new EkValueEvent(2002, 7));
    CEkPlatformEventHandler::postEvent(&handler, nullptr); // ignored

    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const int children = application.children().size();
    EXPECT_TRUE(EkEnsureQtEventHandler());
    EXPECT_TRUE(EkEnsureQtEventHandler());
    // The bridge is a child of the application, so one more child after two calls shows that the
    // second call created nothing.
    EXPECT_EQ(application.children().size(), children + 1);
    // Event 7 was posted without a bridge, so no notifier was sent for it, and creating the bridge
    // does not send one afterwards.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handler.values.empty());
    CEkPlatformEventHandler::sendPostedEvents(&handler);
    EXPECT_EQ(handler.values, (std::vector<int>{7}));
}
