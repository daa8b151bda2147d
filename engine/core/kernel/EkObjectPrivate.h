#pragma once

#include "engine/core/text/EkString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CEkObject;
class CEkThreadData;

class CEkObjectData {
public:
    virtual ~CEkObjectData() = default;
    CEkObject* q_ptr = nullptr;
};

// The runtime's bookkeeping of one object.
class CEkObjectPrivate : public CEkObjectData {
public:
    // Created on first use.
    struct ExtraData {
        std::vector<int> runningTimers; // in start order
        CEkString objectName;
    };

    ExtraData& extra();
    static CEkObjectPrivate* get(const CEkObject* object);

    bool wasDeleted = false;
    bool deleteLaterCalled = false;
    // Events of this object now queued; guarded by its thread data's queue mutex.
    int32_t postedEvents = 0;
    std::unique_ptr<ExtraData> extraData;
    // One reference. Read by posters on any thread, switched by moveToThread.
    std::atomic<CEkThreadData*> threadData{nullptr};
};
