#version 450
#extension GL_GOOGLE_include_directive : require
// Lighten: the lighter of the two.
float blendChannel(float t, float b)
{
    return max(t, b);
}
#include "GpuCompositorBlend.glsl"
