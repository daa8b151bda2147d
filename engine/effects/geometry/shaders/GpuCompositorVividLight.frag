#version 450
#extension GL_GOOGLE_include_directive : require
// Vivid light: burn below the middle, dodge above, kept within 0..1.
float blendChannel(float t, float b)
{
    float c;
    if (t <= 0.5)
        c = 2.0 * t <= 0.0 ? 1.0 : 1.0 - (1.0 - b) / max(2.0 * t, 1e-6);
    else
        c = b * (1.0 - t <= 0.0 ? 1.0 : 1.0 / max(1.0 - t, 1e-6)) / 2.0;
    return clamp(c, 0.0, 1.0);
}
#include "GpuCompositorBlend.glsl"
