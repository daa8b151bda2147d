#pragma once

#include "engine/core/kernel/EkTimerList.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CEkEvent;
class CEkObject;
class CEkThread;

struct SEkPostedEvent {
    CEkObject* receiver;
    CEkEvent* event; // null: a hole left by a withdrawn or delivered event
};

// What one native thread needs to run engine objects: its queue of posted
// events, its timers, its per-thread storage values and the wake-up of its
// event loop. Kept in thread-local storage; lives while referenced.
class CEkThreadData {
public:
    explicit CEkThreadData(int32_t initialRef = 1);
    CEkThreadData(const CEkThreadData&) = delete;
    CEkThreadData& operator=(const CEkThreadData&) = delete;

    // The calling thread's data; a thread the engine did not start is adopted
    // when `create` is set.
    static CEkThreadData* current(bool create = true);
    // Makes `data` the calling thread's data (no reference of its own); null clears.
    static void setCurrent(CEkThreadData* data);

    void ref();
    void deref();

    // Wakes the event loop sleeping on this data.
    void wakeUp();
    // Runs the event loop until the thread is told to quit.
    void processEvents();

    // Depth of synchronous deliveries in progress on this thread.
    int32_t loopLevel = 0;
    // Guarded by queueMutex, like `recursion` and the receivers' counts. A
    // vector, so that a queue that never runs empty (a thread that posts
    // while it delivers) still reuses its storage.
    std::vector<SEkPostedEvent> postEventList;
    int32_t recursion = 0;
    std::mutex queueMutex;
    CEkTimerList timerList;

    std::atomic<CEkThread*> thread{nullptr};
    std::atomic<uint32_t> threadId{0};
    std::vector<void*> storage;
    bool isAdopted = false;
    std::atomic<bool> inExec{false};

    // The loop sleeps on wakeCondition under wakeMutex; `woken` lets posters
    // that find the loop already woken skip the lock.
    std::atomic<bool> woken{false};
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;

private:
    ~CEkThreadData();

    std::atomic<int32_t> m_ref;
};
