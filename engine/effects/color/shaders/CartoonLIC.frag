#version 450
#extension GL_GOOGLE_include_directive : require
// The graded colour with the lines drawn over it in `edgeColor`.
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    float gaussianWeight[9];
    vec2 sampleStep;
    vec3 edgeColor;
} ubuf;
#include "CartoonLIC.glsl"

void main()
{
    float line;
    vec4 sum = integrateLines(ubuf.gaussianWeight, ubuf.sampleStep, line);
    fragColor = vec4(mix(ubuf.edgeColor, sum.rgb, line), 1.0);
}
