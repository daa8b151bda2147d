/*
 * Carries a reader's request, its withdrawal or a change of waiting status between threads as
 * constant values, with the type number set in each constructor telling
 * CEkWebReaderManager::onEvent which class to cast back to.
 */
#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/media/frames/EkCountedRef.h"
#include "engine/media/web/EkWebReaderManager.h"

// Events that engine threads post to the web reader manager; each is
// handled on the GUI thread.

class CEkWebRequestEvent : public CEkEvent {
public:
    CEkWebRequestEvent(CEkBaseWebReader* reader, int32_t index, int32_t priority, bool prefetch)
        : CEkEvent(CEkWebReaderManager::WebRequestEvent), reader(reader), index(index),
          priority(priority), prefetch(prefetch)
    {
    }
    // The counted reference keeps the reader alive while the event is queued.
    const CEkCountedRef<CEkBaseWebReader> reader;
    const int32_t index;
    const int32_t priority;
    const bool prefetch;
};

class CEkCancelWebRequestEvent : public CEkEvent {
public:
    CEkCancelWebRequestEvent(CEkBaseWebReader* reader, int32_t index)
        : CEkEvent(CEkWebReaderManager::CancelWebRequestEvent), reader(reader), index(index)
    {
    }
    const CEkCountedRef<CEkBaseWebReader> reader;
    // Together with the reader, this identifies the request whose demand is withdrawn.
    const int32_t index;
};

class CEkWaitingStatusChangeEvent : public CEkEvent {
public:
    CEkWaitingStatusChangeEvent(uint8_t kind, bool waiting)
        : CEkEvent(CEkWebReaderManager::WaitingStatusChangeEvent), kind(kind), waiting(waiting)
    {
    }
    // 0 for audio, 1 for video, as in WaitingKind.
    const uint8_t kind;
    const bool waiting;
};
