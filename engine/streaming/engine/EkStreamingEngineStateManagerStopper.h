#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkObject.h"

#include <cstdint>

class CEkStreamingEngineStateManager;

// Carries the flags of an asynchronous stop to the "Stopper" thread.
class CEkStreamingEngineAsyncStopEvent : public CEkEvent {
public:
    explicit CEkStreamingEngineAsyncStopEvent(uint32_t stopFlags);
    const uint32_t stopFlags;
};

// Lives on the "Stopper" thread: stops the components there, then tells the
// engine (event 2007) and signals the state manager's stop-done event.
class CEkStreamingEngineStateManagerStopper : public CEkObject {
public:
    explicit CEkStreamingEngineStateManagerStopper(CEkStreamingEngineStateManager* manager)
        : m_manager(manager)
    {
    }

protected:
    void customEvent(CEkEvent* event) override;

private:
    CEkStreamingEngineStateManager* const m_manager;
};
