#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <atomic>

// A counted flag that the engine raises to make every reader it created
// abandon blocking work; readers poll it between decoded frames.
class CEkInterruptionRefObject : public CEkRefCountedObjBase {
public:
    std::atomic<bool> interrupted{false};

private:
    ~CEkInterruptionRefObject() override = default;
};
