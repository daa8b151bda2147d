#include "engine/streaming/EkStreamingEngineComponent.h"

#include "engine/core/EkObject.h"
#include "engine/core/EkString.h"
#include "engine/core/EkSyncEvent.h"
#include "engine/streaming/EkStreamingEngineEvents.h"

void EkSendStreamingSyncRequest(CEkObject* component, EkStreamingSyncRequestKind kind,
                                uint32_t flags, bool wait)
{
    const int32_t kindValue = static_cast<int32_t>(kind);
    if (!wait) {
        CEkObject::postEvent(component,
                             new CEkStreamingSyncRequestEvent(kindValue, flags, nullptr));
        return;
    }
    CEkSyncEvent answered;
    CEkObject::postEvent(component, new CEkStreamingSyncRequestEvent(kindValue, flags, &answered));
    const char* operation = kind == EkStreamingSyncRequestKind::Stop
                                ? "Unable to stop streaming component "
                                : "Unable to reclaim resources for streaming component ";
    CEkString message(operation);
    message += component->objectName();
    EkWaitForReply(answered, message);
}
