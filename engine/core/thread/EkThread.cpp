/*
 * Runs an object's run method on a native thread and tracks its life in private data guarded by
 * d->mutex. start resets that state and creates the thread; startRoutine then sets up the thread
 * data, name and priority, calls run and ends in finish. finish sets finished and wakes those
 * blocked in wait, start or the destructor. The joinable flag records that a handle still has to
 * be joined, which happens once per native thread. The default run processes events, and quit asks
 * it to end through exited and wakeCondition.
 */
#include "engine/core/thread/EkThread.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThreadData.h"
#include "engine/core/thread/EkThreadPrivate.h"
#include "engine/core/thread/EkThreadStorage.h"

#include <QEventLoop>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>

namespace {

// Nice values for the engine's priorities idle to time-critical. Linux lets an
// ordinary user lower a thread's priority but not raise it.
constexpr int kNiceValues[] = {19, 10, 5, 0, -5, -10, -20};

// Also guards the index into kNiceValues: any priority outside the range leaves the nice value
// alone.
bool isExplicitPriority(EkThreadPriority priority)
{
    return priority >= EkIdlePriority && priority <= EkTimeCriticalPriority;
}

// Runs on the new thread before `run`. Inherit keeps the nice value the thread
// took over from the caller of start.
void applyPriority(EkThreadPriority priority)
{
    if (!isExplicitPriority(priority))
        return;
    const int wanted = kNiceValues[priority];
    // -1 is a valid nice value as well as getpriority's error return, so only errno tells them
    // apart.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current == wanted)
        return;
    if (setpriority(PRIO_PROCESS, 0, wanted) == 0)
        return;
    // A smaller nice value is a higher priority. Going from 0 to -5 without the privilege is
    // expected to fail and is only logged for debugging; other failures are critical.
    if ((errno == EACCES || errno == EPERM) && wanted < current)
        ekDebug("CEkThread::start: The system refused to raise the thread priority to %d; "
                "it keeps %d",
                int(priority), current);
    else
        ekCritical("CEkThread::start: Failed to set thread priority");
}

// Linux keeps 15 bytes of a thread name; the cut never splits a UTF-8 sequence.
void applyName(const CEkByteArray& utf8)
{
    if (utf8.isEmpty())
        return;
    constexpr int kLongestName = 15;
    int length = utf8.size();
    if (length > kLongestName) {
        length = kLongestName;
        // Looks at the first byte cut off. With 14 ASCII bytes and then a two-byte character, byte
        // 15 is a continuation, so the length drops to 14 and the whole character goes.
        while (length > 0 && (static_cast<unsigned char>(utf8.at(length)) & 0xC0) == 0x80)
            --length;
    }
    const std::string name(utf8.constData(), size_t(length));
    pthread_setname_np(pthread_self(), name.c_str());
}

// Joins a native thread that has finished (or is finishing) outside the lock.
void joinFinished(CEkThreadPrivate* d, std::unique_lock<std::mutex>& lock)
{
    // A thread cannot join itself, and a handle may be joined only once.
    if (!d->joinable || pthread_equal(d->handle, pthread_self()))
        return;
    const pthread_t handle = d->handle;
    // Cleared before unlocking, so that no other waiter joins the same handle. The handle is
    // copied because start may store a new one while the lock is free.
    d->joinable = false;
    lock.unlock();
    pthread_join(handle, nullptr);
    lock.lock();
}

void waitUntilFinished(CEkThreadPrivate* d, std::unique_lock<std::mutex>& lock)
{
    d->finishedCondition.wait(lock, [d] { return d->finished || !d->running; });
}

} // namespace

uint32_t EkCurrentThreadId()
{
    return uint32_t(syscall(SYS_gettid));
}

CEkThreadPrivate::CEkThreadPrivate(CEkThreadData* adoptedData)
    : data(adoptedData ? adoptedData : new CEkThreadData(0))
{
    // One reference is taken for new and adopted data alike; the destructor gives it back.
    data->ref();
}

CEkThreadPrivate::~CEkThreadPrivate()
{
    data->deref();
}

CEkThreadPrivate* CEkThreadPrivate::get(const CEkThread* thread)
{
    return static_cast<CEkThreadPrivate*>(CEkObjectPrivate::get(thread));
}

// Ends the thread's life in two locked steps with the clean-up between them, outside the lock.
// During the clean-up isInFinish is set while running still holds, which makes start and the
// destructor wait for the second step.
void CEkThreadPrivate::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        isInFinish = true;
        priority = EkInheritPriority;
    }
    CEkObject::sendPostedEvents(nullptr, EkEventDeferredDelete);
    CEkThreadStorage::finish(data->storage);
    std::lock_guard<std::mutex> lock(mutex);
    running = false;
    finished = true;
    isInFinish = false;
    threadId = 0;
    finishedCondition.notify_all();
}

void* CEkThreadPrivate::startRoutine(void* arg)
{
    auto* thread = static_cast<CEkThread*>(arg);
    CEkThreadPrivate* d = get(thread);
    // Comes first, so that code called from here on finds this thread's data as the current one.
    CEkThreadData::setCurrent(d->data);
    const uint32_t tid = EkCurrentThreadId();
    d->data->threadId = tid;
    EkThreadPriority priority;
    CEkByteArray name;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->threadId = tid;
        priority = d->priority;
        name = d->nativeName;
    }
    applyName(name);
    applyPriority(priority);
    thread->run();
    // After finish the thread object may be gone: nothing of it is touched.
    d->finish();
    CEkThreadData::setCurrent(nullptr);
    return nullptr;
}

CEkThread::CEkThread() : CEkThread(new CEkThreadPrivate) {}

CEkThread::CEkThread(CEkThreadPrivate* dd) : CEkObject(dd)
{
    dd->data->thread.store(this);
}

CEkThread::~CEkThread()
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    std::unique_lock<std::mutex> lock(d->mutex);
    // A thread in its clean-up is allowed to end quietly; only one still running after that is
    // reported below.
    if (d->isInFinish)
        d->finishedCondition.wait(lock, [d] { return !d->isInFinish; });
    if (d->running && !d->data->isAdopted) {
        ekCritical("CEkThread: Destroyed while thread is still running");
        // The running thread still needs this object's private data: let it
        // end first. (A thread cannot wait for itself.)
        if (pthread_equal(d->handle, pthread_self())) {
            // The object is being destroyed on its own thread, so nobody could join it later;
            // detaching lets the system reclaim the thread when it ends.
            pthread_detach(d->handle);
            d->joinable = false;
        }
        else {
            waitUntilFinished(d, lock);
        }
    }
    joinFinished(d, lock);
    d->data->thread.store(nullptr);
}

void CEkThread::start(EkThreadPriority priority)
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    std::unique_lock<std::mutex> lock(d->mutex);
    // A restart during the clean-up waits for it, because finish would otherwise overwrite the new
    // run's state.
    if (d->isInFinish)
        waitUntilFinished(d, lock);
    if (d->running)
        return;
    // The previous run's handle must be joined before pthread_create replaces it.
    joinFinished(d, lock);

    d->running = true;
    d->finished = false;
    // A quit from before this point is forgotten; one that comes after it counts, even if the
    // thread has not reached run yet.
    d->exited.store(false);
    d->returnCode = 0;
    d->priority = priority;
    d->nativeName = objectName().toUtf8();

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 0 keeps the system's default size. Smaller values than PTHREAD_STACK_MIN are raised, since
    // pthread_attr_setstacksize rejects them.
    if (d->stackSize) {
        const size_t bytes = std::max<size_t>(d->stackSize, PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attributes, bytes);
    }
    // The new thread waits on the lock before it reads its state, as a
    // thread created suspended would.
    const int created =
        pthread_create(&d->handle, &attributes, &CEkThreadPrivate::startRoutine, this);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        ekCritical("CEkThread::start: Failed to create thread");
        // Undoes the state set above, so that wait returns at once and start can be tried again.
        d->running = false;
        d->finished = true;
        return;
    }
    d->joinable = true;
}

// Returns true when the thread has ended or was never started, and false on a timeout or when
// called from the thread itself. 0xFFFFFFFF waits without limit.
bool CEkThread::wait(uint32_t msecs)
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    std::unique_lock<std::mutex> lock(d->mutex);
    if (d->running && d->joinable && pthread_equal(d->handle, pthread_self())) {
        ekWarning("CEkThread::wait: Thread tried to wait on itself");
        return false;
    }
    if (d->finished || !d->running) {
        joinFinished(d, lock);
        return true;
    }
    // Counts the threads blocked here, so that only the last one to leave joins the handle. If
    // that one timed out, the join is left to a later wait, start or the destructor.
    ++d->waiters;
    const auto done = [d] { return d->finished || !d->running; };
    bool finished = true;
    if (msecs == 0xFFFFFFFFu)
        d->finishedCondition.wait(lock, done);
    else
        finished = d->finishedCondition.wait_for(lock, std::chrono::milliseconds(msecs), done);
    --d->waiters;
    if (finished && d->waiters == 0)
        joinFinished(d, lock);
    return finished;
}

void CEkThread::quit()
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    CEkThreadData* data = d->data;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->exited.store(true);
        d->returnCode = 0;
    }
    {
        // Passing through the mutex after setting exited closes a gap: a loop that tests exited
        // under wakeMutex either sees it or is already waiting when the notification comes.
        std::lock_guard<std::mutex> lock(data->wakeMutex);
    }
    data->wakeCondition.notify_all();
}

void CEkThread::setStackSize(uint32_t bytes)
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    std::lock_guard<std::mutex> lock(d->mutex);
    // Only reported: the new size is still stored and applies from the next start.
    if (d->running)
        ekCritical("CEkThread: cannot change stack size while the thread is running!");
    d->stackSize = bytes;
}

CEkThread* CEkThread::currentThread()
{
    return CEkThreadData::current(true)->thread.load();
}

void CEkThread::run()
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    CEkThreadData* data = d->data;
    std::unique_ptr<QEventLoop> toolkitLoop;
    // The loop object is not executed here; it just lives until run returns.
    if (toolkitEventLoop)
        toolkitLoop = std::make_unique<QEventLoop>();
    if (data->inExec.load()) {
        ekWarning("CEkThreadData::exec: instance %p has already called exec()",
                  static_cast<void*>(data));
        return;
    }
    std::unique_lock<std::mutex> lock(d->mutex);
    // True already when quit came between start and here; event processing is then skipped.
    if (!d->exited.load()) {
        lock.unlock();
        data->inExec.store(true);
        try {
            data->processEvents();
        }
        catch (...) {
            // Cleared before rethrowing, or a later run on the same data would be refused as a
            // nested one.
            data->inExec.store(false);
            ekWarning("We have caught an exception thrown from an event handler.\nThrowing "
                      "exceptions from an event handler is not supported.\nYou must not let any "
                      "exception whatsoever propagate through our code.\n");
            throw;
        }
        data->inExec.store(false);
        lock.lock();
        d->returnCode = -1;
    }
    // Uses up the quit request, so that run can be entered again.
    d->exited.store(false);
}

// Has to be constructed on the thread it stands for, since the handle and id are those of the
// caller. It counts as running from the outset, without start.
CEkAdoptedThread::CEkAdoptedThread(CEkThreadData* data) : CEkThread(new CEkThreadPrivate(data))
{
    CEkThreadPrivate* d = CEkThreadPrivate::get(this);
    d->running = true;
    d->handle = pthread_self();
    d->threadId = EkCurrentThreadId();
}

void CEkAdoptedThread::run()
{
    ekCritical("CEkAdoptedThread::run(): Internal error, this implementation should never be "
               "called.");
}
