#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/render/worker/EkGpuWorkerContext.h"
#include "engine/streaming/engine/EkEngineGLContextParams.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"

#include <atomic>
#include <cstdint>

class CEkStreamingEngine;

// A streaming component bound to an engine thread of its own: it sets up on
// the initialise event, answers every stop and reclaim request (event 2000)
// once the work is done, and holds the flag the state manager raises around
// its stop.
class CEkStreamingComponent : public CEkObject, public virtual IEkStreamingEngineComponent {
public:
    CEkStreamingComponent(CEkStreamingEngine* engine, const char* objectName);

    CEkObject* receiver() override { return this; }
    void setStopFlag(bool raised) override { m_stopFlag = raised; }
    void stop(uint32_t stopFlags) override;
    bool stopFlag() const { return m_stopFlag.load(); }
    // True once the initialise event has been handled on the thread.
    bool isInitialised() const { return m_initialised.load(); }

protected:
    void customEvent(CEkEvent* event) override;
    virtual void initialise() {}
    // Event 2000 on the component's thread; the request is answered after.
    virtual void stopWork(uint32_t) {}
    virtual void reclaim(uint32_t) {}
    // Every other event of the component.
    virtual void componentEvent(CEkEvent*) {}

    CEkStreamingEngine* const m_engine;

private:
    std::atomic<bool> m_stopFlag{false};
    std::atomic<bool> m_initialised{false};
};

// A component that renders on its thread: its GPU worker context (render
// context, frame allocators, effect resource manager) is made there on the
// initialise event and released there before the thread ends.
class CEkStreamingGpuComponent : public CEkStreamingComponent {
public:
    // budgetKind: the component's kind for the engine's frame-memory budget;
    // poolFlag: what the worker's texture pool is made with.
    CEkStreamingGpuComponent(CEkStreamingEngine* engine, const char* objectName,
                             EkGLContextParamsPtr glParams, int32_t budgetKind, bool poolFlag);
    // On the component's thread.
    ~CEkStreamingGpuComponent() override;

    // Moves the component and its GL context to the thread.
    void moveToComponentThread(CEkThread* thread);
    // Read on the component's thread, or once it has answered a request.
    const CEkGpuWorkerContext& gpu() const { return m_gpu; }

protected:
    void initialise() override;
    CEkGpuWorkerContext& mutableGpu() { return m_gpu; }

private:
    // Kept while the worker's render context uses the GL context it carries.
    EkGLContextParamsPtr m_glParams;
    CEkGpuWorkerContext m_gpu;
    const int32_t m_budgetKind;
    const bool m_poolFlag;
};
