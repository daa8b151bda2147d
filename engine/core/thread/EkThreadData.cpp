#include "engine/core/thread/EkThreadData.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/thread/EkThreadPrivate.h"
#include "engine/core/thread/EkThreadStorage.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {

// Holds the data without a reference of its own.
thread_local CEkThreadData* t_currentData = nullptr;

// The first thread whose data was created by lookup; it is never released by
// the thread-exit hook, only at process exit.
std::atomic<CEkThreadData*> g_mainThreadData{nullptr};

// No single wait asks for more than ten days.
constexpr int64_t kThreadDataLongestWaitMilliseconds = 864000000;

pthread_key_t g_adoptedExitKey;
std::once_flag g_adoptedExitKeyOnce;

// Runs when an adopted thread ends: the thread finishes like an engine thread
// (deferred deletes, storage values), then its thread object goes, taking its
// references on the data along; objects still bound to the data keep it.
void releaseAdoptedThread(void* value)
{
    auto* data = static_cast<CEkThreadData*>(value);
    t_currentData = data;
    CEkThread* thread = data->thread.load();
    CEkThreadPrivate::get(thread)->finish();
    delete thread;
    t_currentData = nullptr;
}

void watchAdoptedThread(CEkThreadData* data)
{
    std::call_once(g_adoptedExitKeyOnce,
                   [] { pthread_key_create(&g_adoptedExitKey, &releaseAdoptedThread); });
    pthread_setspecific(g_adoptedExitKey, data);
}

// At process exit the main thread's object and data are released, then the
// thread-storage destructor table (in this order).
struct ProcessExit {
    ~ProcessExit()
    {
        if (CEkThreadData* data = g_mainThreadData.exchange(nullptr)) {
            if (t_currentData == data)
                t_currentData = nullptr;
            delete data->thread.load();
        }
        EkThreadStorageCleanup();
    }
} g_processExit;

} // namespace

CEkThreadData::CEkThreadData(int32_t initialRef) : m_ref(initialRef) {}

CEkThreadData::~CEkThreadData()
{
    // Every receiver bound here held a reference, so the entries left are
    // events whose receivers are gone; they are deleted undelivered.
    std::lock_guard<std::mutex> lock(queueMutex);
    for (SEkPostedEvent& entry : postEventList) {
        if (entry.event) {
            entry.event->m_posted = false;
            delete entry.event;
        }
    }
}

CEkThreadData* CEkThreadData::current(bool create)
{
    if (t_currentData || !create)
        return t_currentData;

    auto* data = new CEkThreadData(1);
    t_currentData = data;
    data->isAdopted = true;
    data->threadId = EkCurrentThreadId();
    // The adopted thread object binds to the data and holds it through its
    // private as well; the creation reference is then dropped.
    auto* thread = new CEkAdoptedThread(data);
    data->thread.store(thread);
    data->deref();

    CEkThreadData* noMain = nullptr;
    if (!g_mainThreadData.compare_exchange_strong(noMain, data))
        watchAdoptedThread(data);
    return data;
}

void CEkThreadData::setCurrent(CEkThreadData* data)
{
    t_currentData = data;
}

void CEkThreadData::ref()
{
    m_ref.fetch_add(1, std::memory_order_relaxed);
}

void CEkThreadData::deref()
{
    if (m_ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void CEkThreadData::wakeUp()
{
    if (woken.exchange(true))
        return; // already woken; the loop has not slept since
    if (this == t_currentData)
        return; // the loop is running this very call
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
    }
    wakeCondition.notify_one();
}

void CEkThreadData::processEvents()
{
    CEkThreadPrivate* priv = CEkThreadPrivate::get(thread.load());
    for (;;) {
        timerList.updateCurrentTime();
        const int64_t wait = timerList.timeToWait();
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            auto wakeable = [&] { return woken.load() || priv->exited.load(); };
            if (!wakeable()) {
                if (wait < 0)
                    wakeCondition.wait(lock, wakeable);
                else if (wait > 0)
                    wakeCondition.wait_for(lock,
                                           std::chrono::milliseconds(
                                               std::min(wait, kThreadDataLongestWaitMilliseconds)),
                                           wakeable);
            }
            woken.store(false);
            if (priv->exited.load())
                return;
        }
        timerList.activateTimers();
        CEkObject::sendPostedEvents();
    }
}
