/*
 * Posts a stop or reclaim request to a component's event queue and, if asked, blocks until the
 * component answers through a sync event carried by the request.
 */
#include "engine/streaming/engine/EkStreamingEngineComponent.h"

#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

void EkSendStreamingSyncRequest(CEkObject* component, EkStreamingSyncRequestKind kind,
                                uint32_t flags, bool wait)
{
    const int32_t kindValue = static_cast<int32_t>(kind);
    if (!wait) {
        // The null sync event marks a request that nobody waits for.
        CEkObject::postEvent(component,
                             new CEkStreamingSyncRequestEvent(kindValue, flags, nullptr));
        return;
    }
    // Lives on this stack while the component holds its address, so the function must not return
    // before the reply.
    CEkSyncEvent answered;
    CEkObject::postEvent(component, new CEkStreamingSyncRequestEvent(kindValue, flags, &answered));
    const char* operation = kind == EkStreamingSyncRequestKind::Stop
                                ? "Unable to stop streaming component "
                                : "Unable to reclaim resources for streaming component ";
    CEkString message(operation);
    message += component->objectName();
    EkWaitForReply(answered, message);
}
