#version 450
#extension GL_GOOGLE_include_directive : require
// Exclusion: like difference, softer in the middle tones.
float blendChannel(float t, float b)
{
    return t + b - 2.0 * t * b;
}
#include "GpuCompositorBlend.glsl"
