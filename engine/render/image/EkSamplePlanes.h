#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// A host plane seen as a grid of samples (pixels, chroma pairs or bytes), as
// the scaler, the mirror and the rotation move them.
struct SEkSamplePlane {
    uint32_t width;
    uint32_t rows;
    int sampleKind;
};

// The sample planes of the formats the scaler, mirror and rotation work on
// directly (YUV420P, YUV422P, NV12, NV21, GRAY8, ARGB, RGBA, BGRA); 0 for
// any other format.
int EkcSamplePlanes(int32_t format, uint32_t width, uint32_t height, SEkSamplePlane planes[3]);
