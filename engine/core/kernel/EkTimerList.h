#pragma once

#include <cstdint>
#include <deque>

class CEkObject;

struct SEkTimerInfo {
    int id;
    int interval;    // milliseconds
    int64_t dueTime; // milliseconds of the monotonic clock
    CEkObject* object;
    // While the timer's event is being delivered: the place to clear when the
    // record is removed meanwhile, so the delivery does not touch it again.
    SEkTimerInfo** activateRef;
};

// One thread's timers, sorted by due time; equal due times keep insertion order.
class CEkTimerList {
public:
    CEkTimerList() = default;
    CEkTimerList(const CEkTimerList&) = delete;
    CEkTimerList& operator=(const CEkTimerList&) = delete;
    ~CEkTimerList();

    int64_t updateCurrentTime();

    // Due at now + interval.
    void registerTimer(int id, int interval, CEkObject* object);
    void registerTimer(int id, int interval, CEkObject* object, int64_t dueTime);
    bool unregisterTimer(int id);
    void unregisterTimers(CEkObject* object);

    // Milliseconds until the first timer that is not being delivered is due
    // (at least 0); -1 when no timer is pending.
    int64_t timeToWait() const;
    // Fires the timers that are due; returns how many fired.
    int activateTimers();

private:
    void insert(SEkTimerInfo* info);
    void removeAt(std::deque<SEkTimerInfo*>::iterator it);

    std::deque<SEkTimerInfo*> m_timers;
    int64_t m_currentTime = 0;
    SEkTimerInfo* m_firstTimerInfo = nullptr;
};
