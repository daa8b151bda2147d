#pragma once

#include "engine/core/EkEvent.h"

class CEkSyncEvent;

// A request whose sender blocks until the receiver answers. Deleting it
// unanswered (for instance with its receiver's queue) answers it too, so the
// sender is always released.
class CEkReplyEvent : public CEkEvent {
public:
    CEkReplyEvent(uint16_t type, CEkSyncEvent* reply) : CEkEvent(type), m_reply(reply) {}
    ~CEkReplyEvent() override;

    // Signals the sender's sync event once.
    void reply();

private:
    CEkSyncEvent* m_reply;
};
