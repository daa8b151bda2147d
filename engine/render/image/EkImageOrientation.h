#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Mirrors an image horizontally into a distinct destination (YUV420P,
// YUV422P, YUV420P10, NV12, NV21, GRAY8, ARGB, RGBA, BGRA; chroma pairs stay
// in order).
bool EkcMirrorImage(const SEkImagePlanes* source, int32_t format, uint32_t width, uint32_t height,
                    const SEkImagePlanes* destination);

// Rotates an image clockwise by 90, 180 or 270 degrees (any other angle is
// 0) into a distinct destination, after mirroring it horizontally when mirror
// is set and reading it bottom-up when flipSource is set (the mirror's
// formats but YUV422P). A quarter turn makes the destination height wide and
// width high.
bool EkcRotateImage(const SEkImagePlanes* source, int32_t format, uint32_t width, uint32_t height,
                    const SEkImagePlanes* destination, bool mirror, bool flipSource, int angle);
