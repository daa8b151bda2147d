#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <cstdint>

// {E75E4FDF-C6D8-428A-B651-1B0D2862C225}
constexpr SEkGuid EkIID_IEkAVFileExtraInfo = {
    0xE75E4FDF, 0xC6D8, 0x428A, {0xB6, 0x51, 0x1B, 0x0D, 0x28, 0x62, 0xC2, 0x25}};

// What keyframe detection learnt about a media file: the largest distance in
// frames between consecutive keyframes and, when asked for, their times.
struct IEkAVFileExtraInfo : IUnknown {
    virtual bool HasKeyframeTimes() = 0;
    // The largest number of index entries between consecutive key frames
    // among the first ten gaps; 0 without an index.
    virtual int32_t GetMaxGopSize() = 0;
    // The keyframes around the time (-1 where there is none); false without
    // keyframe times.
    virtual bool FindKeyframes(int64_t time, int64_t* before, int64_t* after) = 0;

protected:
    ~IEkAVFileExtraInfo() = default;
};
