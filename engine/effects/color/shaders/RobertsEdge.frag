#version 450
#extension GL_GOOGLE_include_directive : require
// The Roberts cross of the red channel, drawn as an edge.
#include "EdgeCommon.glsl"

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float g = abs(c.r - redAt(vec2(1.0, 1.0))) + abs(redAt(vec2(0.0, 1.0)) - redAt(vec2(1.0, 0.0)));
    fragColor = edgeColor(g, c.a);
}
