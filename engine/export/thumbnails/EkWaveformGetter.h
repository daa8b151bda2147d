#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>
#include <vector>

// The requester of waveforms, implemented by the application. Called on the
// GUI thread only. Each list holds a (minimum, maximum) pair per point;
// channel 1 is empty for mono files. The lists are lent for the call.
class CEkWaveformGetter : public CEkRefCountedObjBase {
public:
    virtual void onWaveformReady(int64_t taskId, int64_t samplesPerPoint, int64_t startPoint,
                                 const std::vector<float>* channel0,
                                 const std::vector<float>* channel1) = 0;
    // The file was read but held not one complete point.
    virtual void onWaveformFailed(int64_t taskId, int64_t samplesPerPoint) = 0;
};
