#version 450
#extension GL_GOOGLE_include_directive : require
// Linear light, kept within 0..1.
float blendChannel(float t, float b)
{
    return clamp(b + 2.0 * t - 1.0, 0.0, 1.0);
}
#include "GpuCompositorBlend.glsl"
