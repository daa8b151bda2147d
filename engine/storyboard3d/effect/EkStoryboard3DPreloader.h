#pragma once

#include "engine/core/kernel/EkObject.h"

#include <cstdint>
#include <deque>
#include <mutex>

class CEkStoryboard3DEffectContext;
class CEkThread;
class SEkStoryboard3DPreloader;

// Lives on the "sb3d preloader" thread: event 1001 preloads the queue.
class CEkStoryboard3DRealtimeResourcesPreloaderWorker : public CEkObject {
public:
    static constexpr uint16_t kPreloadEvent = 1001;
    explicit CEkStoryboard3DRealtimeResourcesPreloaderWorker(SEkStoryboard3DPreloader* preloader)
        : m_preloader(preloader)
    {
    }

protected:
    void customEvent(CEkEvent* event) override;

private:
    SEkStoryboard3DPreloader* const m_preloader;
};

// One per 3D storyboard effect instance: loads the models, images and image
// sequences of realtime contexts on its own thread, first queued first,
// so that live playback never waits for the disk. The queue and the context
// being worked on hold a reference to their context.
class SEkStoryboard3DPreloader {
public:
    // The priority the thread asks for (recorded; Linux keeps the creator's).
    static constexpr int32_t kThreadPriority = 7;

    SEkStoryboard3DPreloader() = default;
    // Stops the thread (the context being worked on is finished first), then
    // deletes the worker and releases every context still held.
    ~SEkStoryboard3DPreloader();
    SEkStoryboard3DPreloader(const SEkStoryboard3DPreloader&) = delete;
    SEkStoryboard3DPreloader& operator=(const SEkStoryboard3DPreloader&) = delete;

    // Queues an idle context; a queued or preloaded one stays as it is.
    void enqueue(CEkStoryboard3DEffectContext* context);
    // Takes a queued context out, or waits until the worker has finished
    // one it is working on.
    void remove(CEkStoryboard3DEffectContext* context);

private:
    friend class CEkStoryboard3DRealtimeResourcesPreloaderWorker;

    void startThread();
    // The worker's loop: every queued context in order.
    void preloadQueue();

    CEkThread* m_thread = nullptr;
    CEkStoryboard3DRealtimeResourcesPreloaderWorker* m_worker = nullptr;
    std::mutex m_mutex;
    std::deque<CEkStoryboard3DEffectContext*> m_queue;
    CEkStoryboard3DEffectContext* m_current = nullptr;
    bool m_stopping = false;
};
