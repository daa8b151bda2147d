#pragma once

#include <cstdint>

class CXraTexture;

// A `count` x 1 RGBA8 texture splitting brightness 0..1 into three smooth
// weights: red the shadows (a Gaussian of width `shadowWidth` around 0), blue
// the highlights (width `highlightWidth` around 1), green the midtones (what
// is left). Made on the current render context with one reference for the
// caller; null without a current context, when the texture cannot be made or
// when `count` is below 2 (one texel has no brightness step).
CXraTexture* EkCreateToneWeightTexture(int32_t count, float shadowWidth, float highlightWidth);
