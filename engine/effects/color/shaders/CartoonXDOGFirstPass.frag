#version 450
#extension GL_GOOGLE_include_directive : require
// Narrow and wide Gaussians of the luma across.
layout(location = 0) out vec4 fragColor;
#include "CartoonXDOG.glsl"

void main()
{
    const vec4 luma = vec4(0.2126, 0.7152, 0.0722, 0.0);
    fragColor = vec4(narrowAndWide(mat2x4(luma, luma)), 0.0, 1.0);
}
