#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>

// Bits of CEkSourceVideoFrameDesc::flags.
enum EkSourceVideoFrameFlags : uint32_t {
    EkSourceFrameImageClip = 0x1,
    EkSourceFrameForSeek = 0x2,
    // Scaling or geometry conversion is still to be done downstream.
    EkSourceFrameNeedsConversion = 0x8,
    EkSourceFramePanAndScan = 0x10,
    EkSourceFrameNoAmbiguousCrop = 0x20,
    EkSourceFrameSubImage = 0x40,
    EkSourceFrameMotionOff = 0x80,
    EkSourceFrameRegionRotation = 0x100,
    EkSourceFrameRegionOfInterest = 0x200,
};

// What travels with every clip frame from the video source to the video
// processor. Written by the producing thread before it is posted and only
// read afterwards.
class CEkSourceVideoFrameDesc : public CEkRefCountedObjBase {
public:
    CEkSourceVideoFrameDesc(bool imageClip, bool forSeek, int32_t trackIndex,
                            int64_t requestSequence);

    uint32_t flags = 0;
    int32_t trackIndex = 0;
    // The streaming operation (one output frame of one timeline) it belongs to.
    int64_t requestSequence = 0;
    // 1 blurred background; anything else fills with backgroundColor.
    int32_t backgroundMode = 0;
    float backgroundColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float opacity = 1.0f;
    uint8_t rawFirst = 0;
    // Gain from standard to high dynamic range when the frame is half float.
    float hdrGain = 1.0f;
    uint8_t positionerEnabled = 0;
    // 0/1: none.
    SEkRational proxyScale{0, 1};
    float pan = 0.0f;
    float scan = 0.0f;
    // Quarter turns, 0 to 3.
    int32_t extraRotation = 0;
    // 0 zoom in, 1 zoom out, 2 move between two regions.
    int32_t motionMode = 0;
    // Where the frame's time lies inside the clip, 0 to 1.
    float motionProgress = 0.0f;
    SEkRect motionStartRegion;
    SEkRect motionEndRegion;
    SEkRect regionOfInterest{-1.0f, 1.0f, 1.0f, -1.0f};
};
