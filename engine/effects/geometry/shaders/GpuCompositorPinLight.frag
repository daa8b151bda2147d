#version 450
#extension GL_GOOGLE_include_directive : require
// Pin light: the bottom pinned between the top's darken and lighten.
float blendChannel(float t, float b)
{
    if (b < 2.0 * t - 1.0)
        return 2.0 * t - 1.0;
    if (b == 2.0 * t - 1.0)
        return min(2.0 * t, 1.0);
    return 2.0 * t <= b ? 2.0 * t : b;
}
#include "GpuCompositorBlend.glsl"
