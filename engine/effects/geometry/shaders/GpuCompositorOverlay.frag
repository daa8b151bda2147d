#version 450
#extension GL_GOOGLE_include_directive : require
// Overlay: multiply in the bottom's shadows, screen in its lights.
float blendChannel(float t, float b)
{
    return b <= 0.5 ? 2.0 * b * t : 2.0 * b + 2.0 * t - 2.0 * t * b - 1.0;
}
#include "GpuCompositorBlend.glsl"
