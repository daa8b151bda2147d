#version 450
#extension GL_GOOGLE_include_directive : require
// The lines alone: white with dark lines.
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    float gaussianWeight[9];
    vec2 sampleStep;
} ubuf;
#include "CartoonLIC.glsl"

void main()
{
    float line;
    integrateLines(ubuf.gaussianWeight, ubuf.sampleStep, line);
    fragColor = vec4(line, line, line, 1.0);
}
