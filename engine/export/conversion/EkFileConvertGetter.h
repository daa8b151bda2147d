#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

// The requester of file conversions, implemented by the application. Called
// directly on the conversion threads (progress and silent stretches on the
// writer's, the end on the worker's), never through the bridge: the getter
// hands the results to its own thread itself.
class CEkFileConvertGetter : public CEkRefCountedObjBase {
public:
    // progress 0.0 to 1.0; 1.0 comes right before a successful end.
    virtual void onConvertProgress(int64_t taskId, float progress) = 0;
    // result 0 success, 1 cancelled, else the failure's end code.
    virtual void onConvertFinished(int64_t taskId, const CEkString& source,
                                   const CEkString& destination, int32_t result) = 0;
    // A silent stretch of the converted audio, in microseconds of the output.
    virtual void onMuteInterval(int64_t taskId, int64_t start, int64_t end) = 0;
};
