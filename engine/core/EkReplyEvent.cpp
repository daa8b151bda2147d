/*
 * Signals the waiting sender; clearing the pointer makes further replies do nothing.
 */
#include "engine/core/EkReplyEvent.h"

#include "engine/core/EkSyncEvent.h"

CEkReplyEvent::~CEkReplyEvent()
{
    reply();
}

void CEkReplyEvent::reply()
{
    if (m_reply) {
        m_reply->set();
        m_reply = nullptr;
    }
}
