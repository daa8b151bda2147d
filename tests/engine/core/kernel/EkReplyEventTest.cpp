/*
 * Checks requests that make a sender wait for another thread. The request event holds the sender's
 * CEkSyncEvent and sets it when the receiver replies or when the request is destroyed unanswered,
 * while EkWaitForReply blocks on it and logs a warning if the answer is late.
 */
#include "engine/core/kernel/EkReplyEvent.h"

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "tests/engine/core/thread/EkThreadTestHelpers.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <thread>

TEST(EkReplyEvent, TheReceiverAnswersAndTheSenderGoesOn)
{
    EkWorkerThread worker;
    CEkThread* answeredOn = nullptr;
    worker.object->onCustom = [&](CEkEvent* e) {
        answeredOn = CEkThread::currentThread();
        static_cast<CEkReplyEvent*>(e)->reply();
        static_cast<CEkReplyEvent*>(e)->reply(); // answered once only
    };
    CEkSyncEvent answered;
    CEkObject::postEvent(worker.object, new CEkReplyEvent(2000, &answered));
    EkWaitForReply(answered, CEkString("Unable to stop streaming component test"));
    EXPECT_EQ(answeredOn, &worker.thread);
    // The wait above used up the signal of the first reply, so a second signal would show here.
    EXPECT_FALSE(answered.wait(0));
}

TEST(EkReplyEvent, ARequestDeletedUnansweredReleasesItsSender)
{
    CEkSyncEvent answered;
    auto* receiver = new EkTestObject; // its thread never delivers the request
    CEkObject::postEvent(receiver, new CEkReplyEvent(2000, &answered));
    EXPECT_FALSE(answered.wait(0));
    delete receiver;
    EXPECT_TRUE(answered.wait(0));
}

TEST(EkReplyEvent, ALateAnswerIsReportedAsAPossibleFreezeThenAwaited)
{
    EkLogCapture capture;
    CEkSyncEvent answered;
    std::thread receiver([&] {
        // The answer is held back until the warning appears, so the wait must first warn and then
        // keep waiting. The limit of 10 ms reads as 0 whole seconds in the message.
        while (!capture.contains("System may freeze!"))
            std::this_thread::yield();
        answered.set();
    });
    EkWaitForReply(answered, CEkString("Unable to reclaim resources for streaming component X"),
                   10);
    receiver.join();
    EXPECT_TRUE(capture.contains("Unable to reclaim resources for streaming component X within 0 "
                                 "seconds. System may freeze!\n"));
}
