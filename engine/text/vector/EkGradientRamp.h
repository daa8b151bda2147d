#pragma once

// The 256-texel colour ramp a linear gradient is sampled from.
#include <array>
#include <cstdint>
#include <vector>

struct SEkGradientStop {
    // Not premultiplied.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
    // 0 to 1 along the gradient.
    float position = 0.0f;
};

constexpr int32_t kEkGradientRampTexels = 256;
// RGBA8 texels, red first.
using CEkGradientRamp = std::array<uint8_t, 4 * kEkGradientRampTexels>;

// Texel k shows the gradient at k / 256. Stops out of [0, 1] or not after
// the last kept one are ignored; one stop gives a uniform ramp, none opaque
// white. Without premultiplication the alpha is opaque.
CEkGradientRamp EkBuildGradientRamp(const std::vector<SEkGradientStop>& stops, bool premultiply);
