#version 450
#extension GL_GOOGLE_include_directive : require
// Linear burn, kept within 0..1 so a partly covering layer cannot drive
// pixels below black.
float blendChannel(float t, float b)
{
    return clamp(t + b - 1.0, 0.0, 1.0);
}
#include "GpuCompositorBlend.glsl"
