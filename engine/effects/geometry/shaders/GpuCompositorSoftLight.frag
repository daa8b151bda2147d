#version 450
#extension GL_GOOGLE_include_directive : require
// Soft light: the top darkens or lightens the bottom gently.
float blendChannel(float t, float b)
{
    return t <= 0.5 ? b + (2.0 * t - 1.0) * (b - b * b) : b + (2.0 * t - 1.0) * (sqrt(b) - b);
}
#include "GpuCompositorBlend.glsl"
