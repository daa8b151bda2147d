#version 450
// The stroke in its own colour, or in the line colour when that has alpha.
#extension GL_GOOGLE_include_directive : require
#include "LineStrokingBlock.glsl"
layout(location = 0) in vec4 vColor;
layout(location = 1) in float vOpacity;
layout(location = 0) out vec4 fragColor;

void main()
{
    float use = ubuf.lineColor.a > 0.0 ? 1.0 : 0.0;
    fragColor = mix(vColor, ubuf.lineColor, use) * vOpacity;
}
