#pragma once

#include <cstdint>

// Event types below 1000 belong to the runtime; components number theirs
// from 1000 upward.
enum EkEventType : uint16_t {
    EkEventNone = 0,
    EkEventTimer = 1,
    // Sent synchronously to an object just before it moves to another thread.
    EkEventThreadChange = 2,
    EkEventDeferredDelete = 3,
    EkEventUser = 1000,
};

// A message for an engine object. Owned by its creator until posted, by the
// receiver's queue while posted, and deleted by the runtime after delivery.
class CEkEvent {
public:
    explicit CEkEvent(uint16_t type) : m_type(type) {}
    CEkEvent(const CEkEvent&) = delete;
    CEkEvent& operator=(const CEkEvent&) = delete;
    // A posted event that is deleted withdraws itself from its queue.
    virtual ~CEkEvent();

    uint16_t type() const { return m_type; }
    bool isPosted() const { return m_posted; }

private:
    friend class CEkObject;
    friend class CEkThreadData;

    uint16_t m_type;
    bool m_posted = false;
};

class CEkTimerEvent : public CEkEvent {
public:
    explicit CEkTimerEvent(int timerId) : CEkEvent(EkEventTimer), m_timerId(timerId) {}
    int timerId() const { return m_timerId; }

private:
    int m_timerId;
};

class CEkDeferredDeleteEvent : public CEkEvent {
public:
    CEkDeferredDeleteEvent() : CEkEvent(EkEventDeferredDelete) {}
    // The delivery depth of the posting thread when it was posted there, else 0.
    int loopLevel() const { return m_loopLevel; }

private:
    friend class CEkObject;
    int m_loopLevel = 0;
};
