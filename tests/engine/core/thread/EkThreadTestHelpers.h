#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/core/thread/EkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

// Waits that only guard against a deadlock: a passing run never comes near them.
constexpr uint32_t kDeadlockGuardMs = 20000;

constexpr uint16_t kCallEventType = 1999;

// Carries code to run on the receiver's thread; answered once it has run.
class EkCallEvent : public CEkReplyEvent {
public:
    EkCallEvent(std::function<void()> code, CEkSyncEvent* done)
        : CEkReplyEvent(kCallEventType, done), code(std::move(code))
    {
    }
    std::function<void()> code;
};

// An object that runs EkCallEvents, and hands every other event to a hook.
class EkTestObject : public CEkObject {
public:
    std::function<void(CEkEvent*)> onCustom;
    std::function<void(CEkTimerEvent*)> onTimer;
    std::function<void()> onDestroy;

    ~EkTestObject() override
    {
        if (onDestroy)
            onDestroy();
    }

protected:
    void customEvent(CEkEvent* event) override
    {
        if (event->type() == kCallEventType) {
            auto* call = static_cast<EkCallEvent*>(event);
            call->code();
            call->reply();
        }
        else if (onCustom) {
            onCustom(event);
        }
    }
    void timerEvent(CEkTimerEvent* event) override
    {
        if (onTimer)
            onTimer(event);
    }
};

// Runs `code` on the thread of `object` and waits until it has run.
inline void runOn(EkTestObject* object, std::function<void()> code)
{
    CEkSyncEvent done;
    CEkObject::postEvent(object, new EkCallEvent(std::move(code), &done));
    ASSERT_TRUE(done.wait(kDeadlockGuardMs));
}

// A started engine thread with one test object living on it; torn down the
// engine's way: deleteLater, quit, wait.
struct EkWorkerThread {
    CEkThread thread;
    EkTestObject* object = new EkTestObject;

    EkWorkerThread()
    {
        object->moveToThread(&thread);
        thread.start();
    }
    ~EkWorkerThread()
    {
        object->deleteLater();
        thread.quit();
        EXPECT_TRUE(thread.wait(kDeadlockGuardMs));
    }
};

// An event that counts its destruction.
class EkCountedEvent : public CEkEvent {
public:
    EkCountedEvent(uint16_t type, std::atomic<int>* destroyed, int value = 0)
        : CEkEvent(type), value(value), m_destroyed(destroyed)
    {
    }
    ~EkCountedEvent() override { ++*m_destroyed; }
    int value;

private:
    std::atomic<int>* m_destroyed;
};
