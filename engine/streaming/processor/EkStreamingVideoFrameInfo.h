#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

// What travels with a rendered frame to its live window besides the picture:
// the seven caption values of the frame's graph, when it has captions.
class CEkStreamingVideoFrameInfo : public CEkRefCountedObjBase {
public:
    static constexpr int kValueCount = 7;
    // Copies kValueCount values.
    explicit CEkStreamingVideoFrameInfo(const float* values);

    float values[kValueCount] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};
