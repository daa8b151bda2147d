/*
 * Releases the blocked sender of a request, by an explicit answer or when the event is destroyed,
 * and reports a late answer once.
 */
#include "engine/core/kernel/EkReplyEvent.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkSyncEvent.h"

CEkReplyEvent::~CEkReplyEvent()
{
    reply();
}

void CEkReplyEvent::reply()
{
    if (m_reply) {
        m_reply->set();
        // The destructor calls this again after an explicit answer and must then do nothing.
        m_reply = nullptr;
    }
}

void EkWaitForReply(CEkSyncEvent& answered, const CEkString& operation, uint32_t firstWaitMs)
{
    if (answered.wait(firstWaitMs))
        return;
    CEkMessageLogger().critical() << operation << " within " << firstWaitMs / 1000
                                  << " seconds. System may freeze!";
    answered.wait(CEkSyncEvent::kWaitForever);
}
