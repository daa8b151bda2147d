#version 450
#extension GL_GOOGLE_include_directive : require
// Darken: the darker of the two.
float blendChannel(float t, float b)
{
    return min(t, b);
}
#include "GpuCompositorBlend.glsl"
