#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>

class CEkIconImage;

// The requester of icons, implemented by the application. Called on the GUI
// thread only; the icon is lent for the call, and a receiver that keeps it
// takes a reference of its own.
class CEkIconGetter : public CEkRefCountedObjBase {
public:
    // Not called by the engine, which delivers every icon with its task id.
    virtual void onIconReady(CEkIconImage*) {}
    virtual void onTaskIconReady(CEkIconImage*, int64_t /*taskId*/) {}
};
