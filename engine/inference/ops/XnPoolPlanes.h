#pragma once

#include <cstdint>

// One 4-lane plane of pooling: H x W pixels of 4 floats. The window of
// output (oy, ox) starts at input row oy * sy - py and column ox * sx - px.
struct XnPoolWindow {
    int32_t kw, kh, sx, sy, px, py;
    // Average: divide border cells by their real cells only.
    bool excludePadding;
};

struct XnPoolPlane {
    const float* input;
    int32_t inputHeight, inputWidth;
    float* output;
    int32_t outputHeight, outputWidth;
};

// Border cells clamp (maximum) or skip (average) what lies outside the
// plane; interior cells run without bounds tests.
void XnMaxPoolPlane(const XnPoolPlane& plane, const XnPoolWindow& window);
void XnAveragePoolPlane(const XnPoolPlane& plane, const XnPoolWindow& window);
