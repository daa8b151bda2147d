#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/thread/EkSyncEvent.h"

#include <cstdint>

// A unit of work for a thread pool. Its completion stays signalled once the
// unit has run, so every wait after that succeeds at once.
class CEkRunnable : public CEkRefCountedObjBase {
public:
    virtual int32_t run() = 0;

    // True when the unit has run within `msecs` (as CEkSyncEvent::wait); the
    // result of run is stored in `result` when given.
    bool waitForDone(uint32_t msecs, int32_t* result = nullptr);

private:
    friend class CEkThreadPoolWorker;

    CEkSyncEvent m_completion{true, false};
    int32_t m_result = 0;
};

// Runs a plain function with a user pointer.
class CEkSimpleRunnable : public CEkRunnable {
public:
    using Function = int32_t (*)(void* user);

    CEkSimpleRunnable(Function function, void* user) : m_function(function), m_user(user) {}

    int32_t run() override;

private:
    Function m_function;
    void* m_user;
};
