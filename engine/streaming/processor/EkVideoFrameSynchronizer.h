#pragma once

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/streaming/engine/EkEngineGLContextParams.h"

#include <cstdint>
#include <memory>

class CEkOpenGLContext;
class CEkStreamingContext;
class CEkStreamingEngine;
class CEkThread;
class CXraContext;

// Asks the synchroniser to move on the pending frame of a live window.
class CEkVideoFrameSynchronizerVideoFrameEvent : public CEkEvent {
public:
    static constexpr uint16_t kType = 1000;
    explicit CEkVideoFrameSynchronizerVideoFrameEvent(uint32_t id)
        : CEkEvent(kType), liveWindowId(id)
    {
    }
    const uint32_t liveWindowId;
};

// Runs on "live window handler": lets a live window's frame go on to the GUI
// thread only once the GPU has finished drawing it, so that neither the
// engine's threads nor the GUI thread wait for the other's GPU work.
class CEkVideoFrameSynchronizer : public CEkObject {
protected:
    void customEvent(CEkEvent* event) override;
    virtual void handleVideoFrameEvent(const CEkVideoFrameSynchronizerVideoFrameEvent& event) = 0;
};

// The synchroniser over a render context of its own, made on the first frame
// from the engine's fourth OpenGL context.
class CEkVideoFrameSynchronizerXRAA : public CEkVideoFrameSynchronizer {
public:
    CEkVideoFrameSynchronizerXRAA(CEkStreamingContext* owner, EkGLContextParamsPtr params);
    // On its own thread.
    ~CEkVideoFrameSynchronizerXRAA() override;

protected:
    void handleVideoFrameEvent(const CEkVideoFrameSynchronizerVideoFrameEvent& event) override;

private:
    // False when the render context cannot be made.
    bool ensureRenderContext();

    CEkStreamingContext* const m_owner;
    EkGLContextParamsPtr m_params;
    std::unique_ptr<CEkOpenGLContext> m_glContext;
    std::unique_ptr<CXraContext> m_renderContext;
};

// The "live window handler" thread with the synchroniser that runs on it,
// owned by the streaming context from the engine's creation to its end.
class CEkLiveWindowHandler {
public:
    CEkLiveWindowHandler();
    CEkLiveWindowHandler(const CEkLiveWindowHandler&) = delete;
    CEkLiveWindowHandler& operator=(const CEkLiveWindowHandler&) = delete;
    ~CEkLiveWindowHandler();

    // Takes the engine's synchroniser context parameters, moves them and the
    // new synchroniser to a new thread and starts it at the caller's
    // priority.
    void start(CEkStreamingContext* owner, CEkStreamingEngine* engine);
    // Deletes the synchroniser on its thread, ends the thread and waits for it.
    void end();

    CEkVideoFrameSynchronizerXRAA* synchronizer() const { return m_synchronizer; }

private:
    std::unique_ptr<CEkThread> m_thread;
    CEkVideoFrameSynchronizerXRAA* m_synchronizer = nullptr;
};
