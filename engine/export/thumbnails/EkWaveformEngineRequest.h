#pragma once

#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkEngineWorkerThread.h"
#include "engine/export/thumbnails/EkWaveformGetter.h"

#include <cstdint>
#include <vector>

// One waveform request, owned by the engine until it is delivered or dropped.
struct SEkWaveformRequest {
    int64_t taskId = 0;
    EkCountedPtr<CEkWaveformGetter> getter;
    CEkString path;
    int64_t samplesPerPoint = 0;
    int64_t startPoint = 0;
    // 0 or less: up to the end of the stream.
    int64_t pointCount = 0;
    std::vector<float> channel0;
    std::vector<float> channel1;

    // Only whole-file results are cached and only whole-file requests merged.
    bool isWholeFile() const { return startPoint == 0 && pointCount <= 0; }
};

// A command to the waveform worker (flush or release readers).
class CEkWaveformEngineRequest : public CEkEngineWorkerCommand {
public:
    static constexpr uint16_t kType = 1002;

    CEkWaveformEngineRequest(int32_t command, CEkSyncEvent* answered)
        : CEkEngineWorkerCommand(kType, command, answered)
    {
    }
};
