/*
 * Carries out an asynchronous stop when its event is delivered, using the flags in that event, and
 * reports completion both to the engine and to the state manager.
 */
#include "engine/streaming/engine/EkStreamingEngineStateManagerStopper.h"

#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"

CEkStreamingEngineAsyncStopEvent::CEkStreamingEngineAsyncStopEvent(uint32_t stopFlags)
    : CEkEvent(EkStreamingAsyncStopEventType), stopFlags(stopFlags)
{
}

void CEkStreamingEngineStateManagerStopper::customEvent(CEkEvent* event)
{
    if (event->type() != EkStreamingAsyncStopEventType)
        return;
    m_manager->stopComponents(static_cast<CEkStreamingEngineAsyncStopEvent*>(event)->stopFlags);
    CEkPlatformEventHandler::postEvent(m_manager->m_engine,
                                       new CEkEvent(EkStreamingAsyncStopFinishedEventType));
    // Set last, so a waiter wakes after the components have stopped and the finished event is
    // posted.
    m_manager->m_stopDone.set();
}
