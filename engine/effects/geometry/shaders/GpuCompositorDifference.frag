#version 450
#extension GL_GOOGLE_include_directive : require
// Difference: how far apart the two are.
float blendChannel(float t, float b)
{
    return abs(b - t);
}
#include "GpuCompositorBlend.glsl"
