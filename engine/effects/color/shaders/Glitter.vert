#version 450
// The pixel of the luma map and its four neighbours.
#extension GL_GOOGLE_include_directive : require
#include "GlitterBlock.glsl"
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 texCoord;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec2 vLeft;
layout(location = 2) out vec2 vRight;
layout(location = 3) out vec2 vBelow;
layout(location = 4) out vec2 vAbove;

void main()
{
    vTexCoord = texCoord;
    vLeft = texCoord - vec2(ubuf.sampleStep.x, 0.0);
    vRight = texCoord + vec2(ubuf.sampleStep.x, 0.0);
    vBelow = texCoord - vec2(0.0, ubuf.sampleStep.y);
    vAbove = texCoord + vec2(0.0, ubuf.sampleStep.y);
    gl_Position = vec4(pos, 0.0, 1.0);
}
