#pragma once

#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkEngineWorkerThread.h"
#include "engine/export/thumbnails/EkIconGetter.h"
#include "engine/export/thumbnails/EkIconImage.h"

#include <cstdint>

// Bit 0 of the icon flags: the first keyframe at or after the time instead
// of the exact frame, cached under a key of its own.
constexpr uint32_t EkIconFlagKeyframe = 0x1;

// One icon request, owned by the engine until it is delivered or dropped.
struct SEkIconRequest {
    int64_t taskId = 0;
    EkCountedPtr<CEkIconGetter> getter;
    CEkString path;
    int64_t time = 0;
    uint32_t flags = 0;
    // Null until the worker has made it.
    EkCountedPtr<CEkIconImage> icon;
};

// A command to the icon worker (flush or release readers).
class CEkIconEngineRequest : public CEkEngineWorkerCommand {
public:
    static constexpr uint16_t kType = 1001;

    CEkIconEngineRequest(int32_t command, CEkSyncEvent* answered)
        : CEkEngineWorkerCommand(kType, command, answered)
    {
    }
};
