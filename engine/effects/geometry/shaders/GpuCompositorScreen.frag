#version 450
#extension GL_GOOGLE_include_directive : require
// Screen: the inverse of the product of the inverses.
float blendChannel(float t, float b)
{
    return t + b - t * b;
}
#include "GpuCompositorBlend.glsl"
