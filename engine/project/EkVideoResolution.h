#pragma once

#include "engine/core/geometry/EkRational.h"

#include <cstdint>

// Output picture of a timeline. A plain value type: the render library uses
// it as the output geometry of its frame operations without linking the
// project library.
struct SEkVideoResolution {
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    SEkRational imagePAR{1, 1};
    SEkRational proxyScale{1, 1};
    // 0 standard dynamic range; 1 and 2 high dynamic range, 1 asking frame
    // operations for half-float results.
    int hdrMode = 0;
};
