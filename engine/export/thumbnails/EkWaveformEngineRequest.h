#pragma once

#include "engine/core/EkReplyEvent.h"
#include "engine/core/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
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

// A command to the waveform worker, answered once the worker has carried it out.
class CEkWaveformEngineRequest : public CEkReplyEvent {
public:
    static constexpr uint16_t kType = 1002;
    enum Command : int32_t {
        // Nothing but the reply: the worker has finished what it was doing.
        Flush = 0,
        // Closes every pooled reader.
        ReleaseReaders = 3,
    };

    CEkWaveformEngineRequest(int32_t command, CEkSyncEvent* answered)
        : CEkReplyEvent(kType, answered), command(command)
    {
    }

    const int32_t command;
};
