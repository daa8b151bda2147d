#version 450
#extension GL_GOOGLE_include_directive : require
// Hard light: overlay with the roles of top and bottom exchanged.
float blendChannel(float t, float b)
{
    return t <= 0.5 ? min(2.0 * t * b, 1.0) : 2.0 * t + 2.0 * b - 2.0 * t * b - 1.0;
}
#include "GpuCompositorBlend.glsl"
