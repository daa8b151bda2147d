#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkObjectPrivate.h"
#include "engine/core/thread/EkThread.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

class CEkThreadData;

class CEkThreadPrivate : public CEkObjectPrivate {
public:
    // Creates an empty thread data unless one is given (adopted threads).
    explicit CEkThreadPrivate(CEkThreadData* adoptedData = nullptr);
    ~CEkThreadPrivate() override;

    static CEkThreadPrivate* get(const CEkThread* thread);

    // The end of a thread, on that thread: deferred deletes, storage values,
    // then the finished state.
    void finish();

    // Guards every field below; the event loop's `exited` check too.
    std::mutex mutex;
    // Signalled when the thread finishes; waiters sleep on it with `mutex`.
    std::condition_variable finishedCondition;
    bool running = false;
    bool finished = false;
    bool isInFinish = false;
    std::atomic<bool> exited{false};
    int32_t returnCode = -1;
    uint32_t stackSize = 0;
    EkThreadPriority priority = EkInheritPriority;
    pthread_t handle{};
    bool joinable = false; // a native thread to join is left over
    uint32_t threadId = 0;
    int32_t waiters = 0;
    CEkThreadData* data;
    // The object name as the native thread's name, taken at start.
    CEkByteArray nativeName;

private:
    static void* startRoutine(void* arg);
    friend class CEkThread;
};

// The thread object of a thread the engine did not start.
class CEkAdoptedThread : public CEkThread {
public:
    explicit CEkAdoptedThread(CEkThreadData* data);

protected:
    void run() override;
};
