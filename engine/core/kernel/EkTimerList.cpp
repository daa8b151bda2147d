/*
 * Keeps timers in a deque ordered by due time and fires the due ones from its front. A handler may
 * register or remove timers while its event is being delivered: activateTimers puts the record
 * back into the deque before calling out, and a removal clears the delivering frame's pointer to
 * it. timeToWait measures from the time last read by updateCurrentTime and does not read the clock
 * itself.
 */
#include "engine/core/kernel/EkTimerList.h"

#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkObject.h"

#include <algorithm>

CEkTimerList::~CEkTimerList()
{
    for (SEkTimerInfo* info : m_timers)
        delete info;
}

int64_t CEkTimerList::updateCurrentTime()
{
    return m_currentTime = EkMonotonicMilliseconds();
}

void CEkTimerList::insert(SEkTimerInfo* info)
{
    auto it = std::upper_bound(
        m_timers.begin(), m_timers.end(), info->dueTime,
        [](int64_t due, const SEkTimerInfo* other) { return due < other->dueTime; });
    m_timers.insert(it, info);
}

void CEkTimerList::registerTimer(int id, int interval, CEkObject* object)
{
    registerTimer(id, interval, object, updateCurrentTime() + interval);
}

void CEkTimerList::registerTimer(int id, int interval, CEkObject* object, int64_t dueTime)
{
    insert(new SEkTimerInfo{id, interval, dueTime, object, nullptr});
}

void CEkTimerList::removeAt(std::deque<SEkTimerInfo*>::iterator it)
{
    SEkTimerInfo* info = *it;
    // activateRef points at the local variable of the activateTimers call that is delivering this
    // timer; nulling it tells that call the record is gone.
    if (info->activateRef)
        *info->activateRef = nullptr;
    // Otherwise a pass in progress would read the interval of a deleted record.
    if (info == m_firstTimerInfo)
        m_firstTimerInfo = nullptr;
    m_timers.erase(it);
    delete info;
}

bool CEkTimerList::unregisterTimer(int id)
{
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [id](const SEkTimerInfo* info) { return info->id == id; });
    if (it == m_timers.end())
        return false;
    removeAt(it);
    return true;
}

void CEkTimerList::unregisterTimers(CEkObject* object)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if ((*it)->object == object) {
            // Erasing from a deque invalidates its iterators, so the position is kept as an index,
            // which afterwards names the next timer.
            const auto index = it - m_timers.begin();
            removeAt(it);
            it = m_timers.begin() + index;
        }
        else {
            ++it;
        }
    }
}

int64_t CEkTimerList::timeToWait() const
{
    for (const SEkTimerInfo* info : m_timers) {
        // A nested activateTimers would only requeue such a timer without firing it, so a wait
        // must not be cut short for it.
        if (!info->activateRef)
            return std::max<int64_t>(0, info->dueTime - m_currentTime);
    }
    return -1;
}

int CEkTimerList::activateTimers()
{
    if (m_timers.empty())
        return 0;
    const int64_t now = updateCurrentTime();
    int maxCount = 0;
    for (const SEkTimerInfo* info : m_timers) {
        if (now < info->dueTime)
            break;
        ++maxCount;
    }

    int fired = 0;
    m_firstTimerInfo = nullptr;
    while (maxCount--) {
        if (m_timers.empty())
            break;
        SEkTimerInfo* current = m_timers.front();
        // m_firstTimerInfo is the timer with the shortest interval taken so far. Meeting it again
        // at the front means the pass has come round, as with an interval of 0, which is still due
        // after requeueing.
        if (now < current->dueTime || current == m_firstTimerInfo)
            break;
        if (!m_firstTimerInfo || current->interval <= m_firstTimerInfo->interval)
            m_firstTimerInfo = current;

        m_timers.pop_front();
        // A loop that was blocked fires once and is then due an interval from
        // now, instead of catching up with a burst.
        current->dueTime += current->interval;
        // With interval 100 and due time 1000, a pass at 1030 sets 1100 and keeps the rhythm; one
        // at 1350 sets 1450.
        if (current->dueTime < now)
            current->dueTime = now + current->interval;
        insert(current);

        if (current->activateRef)
            continue; // already being delivered further up the stack
        current->activateRef = &current;
        CEkTimerEvent event(current->id);
        CEkObject::notify(current->object, &event);
        ++fired;
        if (current)
            current->activateRef = nullptr;
    }
    m_firstTimerInfo = nullptr;
    return fired;
}
