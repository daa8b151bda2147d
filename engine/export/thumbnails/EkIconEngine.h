#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkIconCache.h"
#include "engine/export/thumbnails/EkIconEngineRequest.h"
#include "engine/export/thumbnails/EkRequestQueues.h"

#include <cstdint>

class CEkIconEngineWorker;
class CEkInterruptionRefObject;
class CEkThread;

// Thumbnails of video and image files. Requests come from the GUI thread;
// the worker on "Icon Engine Worker Thread" decodes and scales them one by
// one; finished icons come back through the bridge and go to each request's
// getter on the GUI thread. Delivered icons are cached, so that a repeated
// request is answered inside the call.
class CEkIconEngine : public CEkPlatformEventHandler {
public:
    // The engine's own event: finished requests wait for delivery.
    static constexpr uint16_t kDeliverEvent = 1000;

    explicit CEkIconEngine(int32_t iconSize);
    ~CEkIconEngine() override;

    // The task id, or 0 (and no callback) for a null getter, an empty path
    // or a negative time. A cached icon is handed to the getter before this
    // returns; a request equal to a pending one of the same getter is merged
    // with it (its id is returned).
    int64_t getIcon(CEkIconGetter* getter, const CEkString& path, int64_t time, uint32_t flags);
    // Answers from the cache only; *icon holds a new reference on success.
    bool getIconFromCache(const CEkString& path, int64_t time, CEkIconImage** icon, uint32_t flags);
    // Withdraws the pending request with that id (all of them for 0 or less);
    // requests taken by the worker are still delivered.
    void cancelTask(int64_t taskId);
    void cancelGetterTasks(CEkIconGetter* getter);
    // Requests of the getter still waiting for the worker.
    int pendingTaskCount(CEkIconGetter* getter);

    // The icon size the worker scales to, after rounding and clamping.
    int32_t iconSize() const;

    void onEvent(CEkEvent* event) override;

private:
    friend class CEkIconEngineWorker;
    using Queues = CEkRequestQueues<SEkIconRequest>;

    void deliverFinished();

    Queues m_queues;
    CEkIconCache m_cache;
    int64_t m_nextTaskId = 1;
    // Raised only while the engine stops: every reader gives up its read.
    CEkInterruptionRefObject* m_abort;
    CEkIconEngineWorker* m_worker;
    CEkThread* m_thread;
};
