#version 450
#extension GL_GOOGLE_include_directive : require
// Colour burn, kept within 0..1 (the division runs away near 0).
float blendChannel(float t, float b)
{
    return clamp(t <= 0.0 ? 0.0 : 1.0 - (1.0 - b) / max(t, 1e-6), 0.0, 1.0);
}
#include "GpuCompositorBlend.glsl"
