#pragma once

#include "engine/text/vector/EkGradientRamp.h"

#include <cstdint>
#include <vector>

enum EEkPathFillKind : int32_t {
    EkPathFillSolid = 0,
    EkPathFillLinearGradient = 1,
};

// How a path is filled: one colour, or a linear gradient from the start
// point (first stop) to the end point (last stop) in path coordinates.
// Colours are not premultiplied.
struct SEkPathFill {
    int32_t kind = EkPathFillSolid;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float gradientStartX = 0.0f;
    float gradientStartY = 0.0f;
    float gradientEndX = 0.0f;
    float gradientEndY = 0.0f;
    std::vector<SEkGradientStop> stops;
};
