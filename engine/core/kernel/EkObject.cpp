/*
 * Queues, delivers and withdraws events, and ties each object to the thread data whose queue and
 * timer list serve it. postEvent appends under the queue's mutex and wakes the thread;
 * sendPostedEvents walks the calling thread's queue and passes events to notify, which calls the
 * receiver's event(). Handlers run with the mutex released, so an entry that is taken or withdrawn
 * first has its event set to null. Each object counts its queued events in postedEvents, which has
 * to change together with the queue, under the same mutex.
 */
#include "engine/core/kernel/EkObject.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObjectPrivate.h"
#include "engine/core/thread/EkThreadData.h"
#include "engine/core/thread/EkThreadPrivate.h"
#include "engine/core/kernel/EkTimerIdFreeList.h"
#include "engine/core/text/EkVarLengthArray.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Stops every timer of an object on its own thread and gives the ids back.
void stopAllTimers(CEkObject* object, CEkObjectPrivate* d)
{
    CEkThreadData* data = d->threadData.load();
    // The list drops the timers before their ids are released, so an id handed out again cannot
    // still name one of them. Callers check hasRunningTimers first, which guarantees that
    // extraData exists.
    data->timerList.unregisterTimers(object);
    for (int id : d->extraData->runningTimers)
        EkReleaseTimerId(id);
    d->extraData->runningTimers.clear();
}

bool hasRunningTimers(const CEkObjectPrivate* d)
{
    return d->extraData && !d->extraData->runningTimers.empty();
}

// Locks the queue of the thread data the receiver belongs to, following it
// when it moves meanwhile. Returns null (nothing locked) when it has none.
CEkThreadData* lockReceiverQueue(CEkObjectPrivate* d, std::unique_lock<std::mutex>& lock)
{
    CEkThreadData* data = d->threadData.load(std::memory_order_acquire);
    while (data) {
        lock = std::unique_lock<std::mutex>(data->queueMutex);
        // moveToThread changes this pointer only while holding the mutexes of both queues, so a
        // match seen under the lock holds until the lock is released.
        CEkThreadData* now = d->threadData.load(std::memory_order_acquire);
        if (now == data)
            return data;
        lock.unlock();
        data = now;
    }
    return nullptr;
}

} // namespace

// Allocated on first use; readers such as objectName and killTimer take a null extraData as
// nothing set.
CEkObjectPrivate::ExtraData& CEkObjectPrivate::extra()
{
    if (!extraData)
        extraData = std::make_unique<ExtraData>();
    return *extraData;
}

CEkObjectPrivate* CEkObjectPrivate::get(const CEkObject* object)
{
    return object->d_ptr;
}

CEkObject::CEkObject() : CEkObject(new CEkObjectPrivate) {}

// Takes ownership of dd, which the destructor deletes, and binds the object to the constructing
// thread's data with a reference of its own.
CEkObject::CEkObject(CEkObjectPrivate* dd) : d_ptr(dd)
{
    dd->q_ptr = this;
    CEkThreadData* data = CEkThreadData::current(true);
    data->ref();
    dd->threadData.store(data, std::memory_order_release);
}

CEkObject::~CEkObject()
{
    CEkObjectPrivate* d = d_ptr;
    d->wasDeleted = true;
    CEkThreadData* data = d->threadData.load();
    if (hasRunningTimers(d)) {
        if (data == CEkThreadData::current(false))
            stopAllTimers(this, d);
        else
            ekWarning("CEkObject::~CEkObject: Timers cannot be stopped from another thread");
    }
    // Leaves no queue entry pointing at the dead object. It reads the private part and the thread
    // data, so both must be let go after it.
    removePostedEvents(this);
    data->deref();
    delete d;
}

bool CEkObject::event(CEkEvent* e)
{
    switch (e->type()) {
    case EkEventTimer:
        timerEvent(static_cast<CEkTimerEvent*>(e));
        return true;
    case EkEventThreadChange:
        // moveToThread sends this before it switches threadData, so the timers are still removed
        // from the old thread's list.
        if (hasRunningTimers(d_ptr)) {
            ekWarning("Stop all object's timers while moving object to another thread!");
            stopAllTimers(this, d_ptr);
        }
        return true;
    case EkEventDeferredDelete:
        delete this;
        return true;
    default:
        // Other types below 1000 are reported as not handled.
        if (e->type() >= EkEventUser) {
            customEvent(e);
            return true;
        }
        return false;
    }
}

void CEkObject::timerEvent(CEkTimerEvent*) {}
void CEkObject::customEvent(CEkEvent*) {}

void CEkObject::postEvent(CEkObject* receiver, CEkEvent* event)
{
    if (!receiver) {
        ekWarning("CEkObject::postEvent: Unexpected null receiver");
        delete event;
        return;
    }
    CEkObjectPrivate* d = receiver->d_ptr;
    std::unique_lock<std::mutex> lock;
    CEkThreadData* data = lockReceiverQueue(d, lock);
    if (!data) {
        delete event;
        return;
    }
    if (event->type() == EkEventDeferredDelete) {
        // The flag is read and set under the queue's mutex, so of two threads calling deleteLater
        // at once only one queues its event.
        if (d->deleteLaterCalled) {
            lock.unlock();
            delete event; // an object is deleted later at most once
            return;
        }
        d->deleteLaterCalled = true;
        if (data == CEkThreadData::current(false))
            static_cast<CEkDeferredDeleteEvent*>(event)->m_loopLevel = data->loopLevel;
    }
    data->postEventList.push_back({receiver, event});
    event->m_posted = true;
    ++d->postedEvents;
    // Once unlocked, the receiver may be delivered and deleted at once and its
    // data with it; the wake-up must not outlive the data.
    data->ref();
    lock.unlock();
    data->wakeUp();
    data->deref();
}

bool CEkObject::notify(CEkObject* receiver, CEkEvent* event)
{
    if (!receiver) {
        ekWarning("CEkObject::notify: Unexpected null receiver");
        return true;
    }
    CEkThreadData* data = receiver->d_ptr->threadData.load();
    // The handler may delete the receiver and, with it, the last reference to
    // a data that is not this thread's.
    const bool foreign = data != CEkThreadData::current(false);
    if (foreign)
        data->ref();
    // Restores the depth even when the handler throws. It uses the saved pointer because the
    // receiver may by then be deleted or bound to other data.
    struct LevelGuard {
        CEkThreadData* data;
        bool foreign;
        ~LevelGuard()
        {
            --data->loopLevel;
            if (foreign)
                data->deref();
        }
    } guard{data, foreign};
    ++data->loopLevel;
    return receiver->event(event);
}

void CEkObject::sendPostedEvents(CEkObject* receiver, int eventType)
{
    CEkThreadData* data = CEkThreadData::current(true);
    if (receiver && receiver->d_ptr->threadData.load() != data) {
        ekWarning(
            "CEkObject::sendPostedEvents: Cannot send posted events for objects in another thread");
        return;
    }
    const bool unfiltered = !receiver && eventType == 0;
    // Declared before passEnd and so destroyed after it, which keeps the mutex held while passEnd
    // changes the list.
    std::unique_lock<std::mutex> lock(data->queueMutex);
    // While this is above zero, removePostedEvents empties entries but does not erase them, as
    // that would shift the indices of this walk.
    ++data->recursion;
    size_t walked = 0;
    // Also runs when a handler throws: the lock is taken again first.
    struct PassEnd {
        CEkThreadData* data;
        std::unique_lock<std::mutex>& lock;
        const size_t& walked;
        bool unfiltered;
        ~PassEnd()
        {
            if (!lock.owns_lock())
                lock.lock();
            --data->recursion;
            if (unfiltered) {
                auto& list = data->postEventList;
                list.erase(list.begin(), list.begin() + std::min(walked, list.size()));
            }
        }
    } passEnd{data, lock, walked, unfiltered};

    auto& list = data->postEventList;
    // Fixed at the start: events that handlers post during the pass, and deletions put back at the
    // end, wait for a later pass.
    const size_t end = list.size();
    if (end == 0 || (receiver && receiver->d_ptr->postedEvents == 0))
        return;

    for (size_t i = 0; i < end && i < list.size(); walked = ++i) {
        SEkPostedEvent& entry = list[i];
        CEkEvent* event = entry.event;
        if (!event || (receiver && entry.receiver != receiver) ||
            (eventType != 0 && event->type() != eventType))
            continue;
        if (event->type() == EkEventDeferredDelete) {
            const int eventLevel = static_cast<CEkDeferredDeleteEvent*>(event)->loopLevel();
            const int loopLevel = data->loopLevel;
            // A deletion posted at depth 1, inside a handler, is held back while the depth is
            // still 1, as in a pass run by that same handler, and is due once the depth is 0. One
            // with level 0 is due at any depth above 0. Asking for this type by name also accepts
            // an equal level.
            const bool due = eventLevel > loopLevel || (eventLevel == 0 && loopLevel > 0) ||
                             (eventType == EkEventDeferredDelete && eventLevel == loopLevel);
            if (!due) {
                if (unfiltered) {
                    // Copied out first, because push_back may reallocate the list and leave entry
                    // dangling.
                    const SEkPostedEvent kept = entry;
                    entry.event = nullptr;
                    list.push_back(kept);
                }
                continue;
            }
        }
        CEkObject* target = entry.receiver;
        // Settled before unlocking, while the target still exists. With m_posted cleared, the
        // event's destructor does not search the queue.
        event->m_posted = false;
        --target->d_ptr->postedEvents;
        entry.event = nullptr;
        // The handler may post, withdraw or run a pass of its own, each of which locks this mutex.
        lock.unlock();
        {
            // Frees the event even if the handler throws, and before the mutex is taken again.
            std::unique_ptr<CEkEvent> owned(event);
            notify(target, event);
        }
        lock.lock();
    }
}

void CEkObject::removePostedEvents(CEkObject* receiver, int eventType)
{
    // A null receiver stands for every receiver in the calling thread's queue.
    CEkThreadData* data =
        receiver ? receiver->d_ptr->threadData.load() : CEkThreadData::current(true);
    // Events are gathered here and deleted after unlocking, so that their destructors may use the
    // queue themselves.
    CEkVarLengthArray<CEkEvent*, 256> withdrawn;
    {
        std::lock_guard<std::mutex> lock(data->queueMutex);
        if (receiver && receiver->d_ptr->postedEvents == 0)
            return;
        auto& list = data->postEventList;
        for (SEkPostedEvent& entry : list) {
            if (!entry.event || (receiver && entry.receiver != receiver) ||
                (eventType != 0 && entry.event->type() != eventType))
                continue;
            --entry.receiver->d_ptr->postedEvents;
            entry.event->m_posted = false;
            withdrawn.append(&entry.event, 1);
            entry.event = nullptr;
        }
        // With no pass under way nobody holds an index into the list, so the emptied entries can
        // go.
        if (data->recursion == 0) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const SEkPostedEvent& entry) { return !entry.event; }),
                       list.end());
        }
    }
    for (int i = 0; i < withdrawn.size(); ++i)
        delete withdrawn[i];
}

void CEkObject::removePostedEvent(CEkEvent* event)
{
    CEkThreadData* data = CEkThreadData::current(false);
    if (!data)
        return;
    std::lock_guard<std::mutex> lock(data->queueMutex);
    for (SEkPostedEvent& entry : data->postEventList) {
        if (entry.event == event) {
            --entry.receiver->d_ptr->postedEvents;
            event->m_posted = false;
            // Emptied rather than erased, so the indices of a pass under way stay valid.
            entry.event = nullptr;
            return;
        }
    }
}

void CEkObject::deleteLater()
{
    postEvent(this, new CEkDeferredDeleteEvent);
}

int CEkObject::startTimer(int interval)
{
    if (interval <= 0) {
        ekWarning("CEkObject::startTimer: Timers cannot have negative or zero intervals");
        return 0;
    }
    CEkThreadData* data = d_ptr->threadData.load();
    if (!data->thread.load() || data->isAdopted) {
        ekWarning("CEkObject::startTimer: Timers can only be used with threads started with "
                  "CEkThread");
        return 0;
    }
    // The timer list and runningTimers are used without a lock, so only the object's own thread
    // may go further.
    if (data != CEkThreadData::current(false)) {
        ekWarning("CEkObject::startTimer: Timers cannot be started from another thread");
        return 0;
    }
    const int id = EkAllocateTimerId();
    // Nothing has been registered yet, so there is nothing to undo.
    if (id == 0)
        return 0;
    data->timerList.registerTimer(id, interval, this);
    d_ptr->extra().runningTimers.push_back(id);
    return id;
}

void CEkObject::killTimer(int id)
{
    CEkThreadData* data = d_ptr->threadData.load();
    if (data != CEkThreadData::current(false)) {
        ekWarning("CEkObject::killTimer: Timers cannot be stopped from another thread");
        return;
    }
    if (id == 0 || !d_ptr->extraData)
        return;
    std::vector<int>& ids = d_ptr->extraData->runningTimers;
    // Searching the object's own ids keeps it from stopping a timer that belongs to another
    // object.
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) {
        ekWarning("CEkObject::killTimer(): Error: timer id %d is not valid for object %p (%s), "
                  "timer has not been killed",
                  id, static_cast<void*>(this), objectName().toUtf8().constData());
        return;
    }
    // As in stopAllTimers, the id is released last, once nothing refers to it.
    data->timerList.unregisterTimer(id);
    ids.erase(it);
    EkReleaseTimerId(id);
}

void CEkObject::moveToThread(CEkThread* target)
{
    if (thread() == target)
        return;
    CEkObjectPrivate* d = d_ptr;
    CEkThreadData* currentData = d->threadData.load();
    CEkThreadData* callerData = CEkThreadData::current(true);
    // An object may be sent away by its own thread, or, when it has no thread, be claimed by the
    // calling thread for itself.
    const bool allowed = currentData == callerData ||
                         (!currentData->thread.load() && target == CEkThread::currentThread());
    if (!allowed) {
        ekWarning("CEkObject::moveToThread: Current thread (%p) is not the object's thread "
                  "(%p).\nCannot move to target thread (%p)\n",
                  static_cast<void*>(CEkThread::currentThread()), static_cast<void*>(thread()),
                  static_cast<void*>(target));
        return;
    }

    // Lives on the stack and is delivered directly; it is never posted, so its destructor leaves
    // the queues alone.
    CEkEvent threadChange(EkEventThreadChange);
    notify(this, &threadChange);

    // A null target gives the object fresh data of its own, so it still has a queue to which
    // events can be posted.
    CEkThreadData* targetData = target ? CEkThreadPrivate::get(target)->data : new CEkThreadData(0);
    targetData->ref();
    size_t moved = 0;
    {
        std::mutex* first = &currentData->queueMutex;
        std::mutex* second = &targetData->queueMutex;
        // Locking in address order keeps two moves in opposite directions from deadlocking.
        if (currentData > targetData)
            std::swap(first, second);
        std::lock_guard<std::mutex> lockFirst(*first);
        std::lock_guard<std::mutex> lockSecond(*second);
        for (SEkPostedEvent& entry : currentData->postEventList) {
            if (entry.event && entry.receiver == this) {
                // Queue order is kept, and postedEvents stays as it is because the object's events
                // only change queues.
                targetData->postEventList.push_back(entry);
                entry.event = nullptr;
                ++moved;
            }
        }
        // Stored with both mutexes held, so a poster waiting on the old queue sees the change and
        // follows it to the new one.
        d->threadData.store(targetData, std::memory_order_release);
        if (moved && targetData->thread.load())
            targetData->wakeUp();
    }
    // Comes after both locks are released: this may drop the last reference, and the old mutex is
    // part of that data.
    currentData->deref();
}

CEkThread* CEkObject::thread() const
{
    return d_ptr->threadData.load()->thread.load();
}

CEkString CEkObject::objectName() const
{
    return d_ptr->extraData ? d_ptr->extraData->objectName : CEkString();
}

void CEkObject::setObjectName(const CEkString& name)
{
    // Also spares an unnamed object the extra data when it is given an empty name.
    if (objectName() == name)
        return;
    d_ptr->extra().objectName = name;
}
