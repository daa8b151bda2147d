#pragma once

#include "engine/core/EkSyncEvent.h"

#include <cstdint>
#include <memory>

class CEkStreamingEngine;
class CEkStreamingEngineStateManagerStopper;
class CEkThread;

// Stop flags handed to every component's stop request.
enum EkStreamingStopFlags : uint32_t {
    EkStopForComponents = 0x1,
    // Honoured only when the engine allows asynchronous stops (flag 0x20).
    EkStopAsync = 0x2,
    // Raises the engine's interruption flag while the components stop.
    EkStopInterrupt = 0x4,
    // Keeps engine flag 0x20000 from adding EkStopInterrupt.
    EkStopNoAutoInterrupt = 0x8,
};

// Turns stop calls into engine states: stops the components synchronously
// on the GUI thread, or, when the engine allows it, on a thread of its own
// named "Stopper" while the GUI thread only queues the next request. All
// public operations run on the GUI thread.
class CEkStreamingEngineStateManager {
public:
    explicit CEkStreamingEngineStateManager(CEkStreamingEngine* engine);
    ~CEkStreamingEngineStateManager();
    CEkStreamingEngineStateManager(const CEkStreamingEngineStateManager&) = delete;
    CEkStreamingEngineStateManager& operator=(const CEkStreamingEngineStateManager&) = delete;

    void stop(uint32_t stopFlags);
    // The engine's answer to event 2007.
    void onAsyncStopFinished();

    bool isStopping() const { return m_stopping; }
    bool isAsyncStopRunning() const { return m_asyncStopRunning; }
    // True while either kind of stop is under way.
    bool isStopUnderWay() const { return m_stopping || m_asyncStopRunning; }

private:
    friend class CEkStreamingEngineStateManagerStopper;

    void stopAsync(uint32_t stopFlags);
    void startAsyncStop(uint32_t stopFlags);
    void stopSync(uint32_t stopFlags, bool report);
    void stopComponents(uint32_t stopFlags);
    void finishStop(bool report);

    CEkStreamingEngine* const m_engine;
    bool m_stopping = false;
    bool m_asyncStopRunning = false;
    bool m_stopRequested = false;
    std::unique_ptr<CEkThread> m_stopperThread;
    CEkStreamingEngineStateManagerStopper* m_stopper = nullptr;
    CEkSyncEvent m_stopDone{true, false};
};
