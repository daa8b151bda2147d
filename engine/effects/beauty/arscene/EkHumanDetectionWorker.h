#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkReplyEvent.h"

class CEkARScene;
class CEkARSceneContext;
struct IEkVideoFrame;
struct SEkARSceneFrameState;

// One detection posted by a render of an "ar scene" to its "Human
// Detector" thread. It holds the host picture; the frame state and context
// belong to the waiting render call. Dropped unhandled, it still releases
// the render thread.
class CEkHumanDetectionEvent : public CEkReplyEvent {
public:
    static constexpr uint16_t kType = 1001;
    CEkHumanDetectionEvent(CEkSyncEvent* reply, IEkVideoFrame* host, SEkARSceneFrameState* state,
                           CEkARSceneContext* context);
    ~CEkHumanDetectionEvent() override;

    IEkVideoFrame* const host;
    SEkARSceneFrameState* const state;
    CEkARSceneContext* const context;
};

// Runs the detections of its effect on the "Human Detector" thread.
class CEkHumanDetectionWorker : public CEkObject {
public:
    explicit CEkHumanDetectionWorker(CEkARScene* effect) : m_effect(effect) {}

protected:
    void customEvent(CEkEvent* event) override;

private:
    CEkARScene* m_effect;
};
