#pragma once

#include "engine/core/kernel/EkEvent.h"

#include <cstdint>

class CEkString;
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

// The sender's side of a request with reply: waits `firstWaitMs`, then logs
// the critical message "<operation> within <seconds> seconds. System may
// freeze!" (for example "Unable to stop streaming component Output Thread")
// and waits on without limit.
void EkWaitForReply(CEkSyncEvent& answered, const CEkString& operation,
                    uint32_t firstWaitMs = 5000);
