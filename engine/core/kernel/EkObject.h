#pragma once

#include "engine/core/kernel/EkEvent.h"

class CEkObjectPrivate;
class CEkString;
class CEkThread;
class CEkTimerEvent;

// An event receiver bound to exactly one thread. Other threads never call it
// directly: they post events, which its thread delivers from its event loop.
// It may run repeating timers on its thread and be deleted later there.
class CEkObject {
public:
    CEkObject();
    CEkObject(const CEkObject&) = delete;
    CEkObject& operator=(const CEkObject&) = delete;
    virtual ~CEkObject();

    // The default dispatch: timers to timerEvent, component events (1000 and
    // above) to customEvent, thread change and deferred delete handled here.
    virtual bool event(CEkEvent* event);

    // Queues `event` (ownership passes) for the receiver's thread; any thread.
    static void postEvent(CEkObject* receiver, CEkEvent* event);
    // Delivers synchronously on the calling thread.
    static bool notify(CEkObject* receiver, CEkEvent* event);
    // Delivers the calling thread's queued events, optionally only those of one
    // receiver and/or one type.
    static void sendPostedEvents(CEkObject* receiver = nullptr, int eventType = 0);
    // Withdraws and deletes matching queued events.
    static void removePostedEvents(CEkObject* receiver, int eventType = 0);
    // Withdraws one queued event; used by the destructor of a posted event.
    static void removePostedEvent(CEkEvent* event);

    void deleteLater();

    // A repeating timer on the object's thread; returns its id, 0 on refusal.
    int startTimer(int interval);
    void killTimer(int id);

    void moveToThread(CEkThread* target);
    CEkThread* thread() const;

    // Empty until set.
    CEkString objectName() const;
    void setObjectName(const CEkString& name);

protected:
    virtual void timerEvent(CEkTimerEvent* event);
    virtual void customEvent(CEkEvent* event);

    explicit CEkObject(CEkObjectPrivate* dd);
    CEkObjectPrivate* d_ptr;

private:
    friend class CEkObjectPrivate;
    friend class CEkThreadData;
};
