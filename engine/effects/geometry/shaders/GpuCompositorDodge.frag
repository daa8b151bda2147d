#version 450
#extension GL_GOOGLE_include_directive : require
// Colour dodge, kept within 0..1 (the division runs away near 1).
float blendChannel(float t, float b)
{
    return clamp(1.0 - t <= 0.0 ? 0.0 : b / max(1.0 - t, 1e-6), 0.0, 1.0);
}
#include "GpuCompositorBlend.glsl"
