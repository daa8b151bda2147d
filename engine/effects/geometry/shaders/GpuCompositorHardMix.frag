#version 450
#extension GL_GOOGLE_include_directive : require
// Hard mix: each channel all or nothing.
float blendChannel(float t, float b)
{
    return t >= 1.0 - b ? 1.0 : 0.0;
}
#include "GpuCompositorBlend.glsl"
