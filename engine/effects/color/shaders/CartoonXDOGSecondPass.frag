#version 450
#extension GL_GOOGLE_include_directive : require
// Narrow and wide Gaussians down, then the extended difference of Gaussians
// as the alpha: near 0 on lines, 1 elsewhere.
layout(location = 0) out vec4 fragColor;
#include "CartoonXDOG.glsl"

void main()
{
    vec2 g = narrowAndWide(mat2x4(vec4(1.0, 0.0, 0.0, 0.0), vec4(0.0, 1.0, 0.0, 0.0)));
    float tau = 0.983 - 0.015 * (1.0 - smoothstep(0.5, 1.0, g.x));
    float edge = smoothstep(0.0025, 0.0175, g.x - tau * g.y);
    fragColor = vec4(1.0, 1.0, 1.0, edge);
}
