#pragma once

// The first frames of ffmpeg's moving testsrc2 at 25 frames a second: a
// clip whose every frame differs from the others.
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

inline std::vector<EkRgbaImage> EkTestClip(int32_t width, int32_t height, int32_t frames)
{
    return EkFfmpegPictures("-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":rate=25 -frames:v " +
                                std::to_string(frames) + " -vf format=rgba",
                            width, height);
}
