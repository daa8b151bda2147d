#pragma once

#include "engine/core/kernel/EkObject.h"

#include <cstdint>

enum EkThreadPriority : int {
    EkIdlePriority = 0,
    EkLowestPriority = 1,
    EkLowPriority = 2,
    EkNormalPriority = 3,
    EkHighPriority = 4,
    EkHighestPriority = 5,
    EkTimeCriticalPriority = 6,
    // Any other value too: the priority of the thread that calls start.
    EkInheritPriority = 7,
};

class CEkThreadPrivate;

// A native thread of the engine. By default it runs an event loop that fires
// the timers and delivers the events of the objects moved to it. As an object
// it belongs to the thread that created it.
class CEkThread : public CEkObject {
public:
    CEkThread();
    ~CEkThread() override;

    // Starts the native thread; nothing when it is running.
    void start(EkThreadPriority priority = EkInheritPriority);
    // True when the thread has finished or never ran; false on time-out or
    // when called from the thread itself. 0xFFFFFFFF waits forever.
    bool wait(uint32_t msecs = 0xFFFFFFFF);
    // Makes the event loop return.
    void quit();
    // Takes effect at the next start; 0 is the platform default.
    void setStackSize(uint32_t bytes);

    // The calling thread's thread object; adopts the thread when needed.
    static CEkThread* currentThread();

    // Set by the owner before start: a toolkit event-loop object exists on the
    // thread while run runs (never executed).
    bool toolkitEventLoop = false;

protected:
    // The default runs the event loop.
    virtual void run();

    explicit CEkThread(CEkThreadPrivate* dd);

private:
    friend class CEkThreadPrivate;
    friend class CEkThreadData;
};

// The native id of the calling thread.
uint32_t EkCurrentThreadId();
