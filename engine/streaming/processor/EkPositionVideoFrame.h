#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>

struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// How a clip's picture is placed in the timeline's frame.
struct SEkPositionRecord {
    bool panAndScan = false;
    // The clip asks for no cropping of pictures whose aspect is nearly the
    // frame's.
    bool ambiguousCrop = false;
    float pan = 0.0f;
    float scan = 0.0f;
    float opacity = 1.0f;
    // Gain from standard to high dynamic range; 1 is none.
    float gain = 1.0f;
    // Mirrors the picture left to right.
    bool effectFlag = false;
    // 1 fills the bars with a blurred copy of the picture.
    int32_t backgroundMode = 0;
    SEkColor backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// The frame turned upright and fitted into a new GPU frame of the target
// geometry by the record; the frame itself when nothing changes. The out
// frame receives a new reference on success.
EkResult EkPositionVideoFrame(IEkVideoFrame* frame, const SEkVideoResolution& target,
                              IEkVideoEffectResourceManager* manager,
                              IEkVideoFrameAllocator* allocator, const SEkPositionRecord& record,
                              IEkVideoFrame** out);
