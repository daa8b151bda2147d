#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class CEkEvent;

// An engine component that reports to the GUI: it has its own queue of
// engine events, which the bridge drains on the GUI thread. Posting to an
// empty queue sends one toolkit event (type 1001) to the bridge object, so one
// burst of results costs one toolkit event.
class CEkPlatformEventHandler {
public:
    CEkPlatformEventHandler();
    CEkPlatformEventHandler(const CEkPlatformEventHandler&) = delete;
    CEkPlatformEventHandler& operator=(const CEkPlatformEventHandler&) = delete;
    // Deletes the queued events undelivered, then unregisters.
    virtual ~CEkPlatformEventHandler();

    // Called on the draining thread, one event at a time, in posting order.
    virtual void onEvent(CEkEvent* event);

    uint64_t id() const { return m_id; }

    // Queues `event` (ownership passes); any thread. A null event is ignored.
    static void postEvent(CEkPlatformEventHandler* handler, CEkEvent* event);
    // Dispatches the queued events of one type (0: all) on the calling thread;
    // events of other types stay queued in their order.
    static void sendPostedEvents(CEkPlatformEventHandler* handler, int eventType = 0);

private:
    friend class CEkQtEventHandler;

    // Takes the oldest queued event of the type (0: any) out, or null.
    CEkEvent* takeEvent(int eventType);
    size_t queuedCount();
    // Posts the notifier counted in m_notifiersInFlight, or uncounts it when
    // there is no bridge object yet.
    void sendNotifier();
    // A drain from a notifier begins: that notifier is used up. Returns the
    // number of events queued now.
    size_t beginDrain();
    // After a drain: queued events that no notifier in flight will deliver
    // get a new one.
    void notifyIfStranded();

    const uint64_t m_id;
    std::mutex m_mutex;
    std::deque<CEkEvent*> m_queue;
    int m_notifiersInFlight = 0; // guarded by m_mutex
};

// Creates the bridge object once, on the GUI thread, as a child of the
// toolkit application; false (with a critical message) before that exists.
bool EkEnsureQtEventHandler();
