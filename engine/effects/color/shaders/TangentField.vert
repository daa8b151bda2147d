#version 450
#extension GL_GOOGLE_include_directive : require
// The eight Sobel neighbours, a pixel apart.
layout(binding = 0, std140) uniform UniformBlock {
    vec2 sobelSampleStep;
} ubuf;
#include "SobelNeighbours.glsl"

void main()
{
    writeSobelNeighbours(ubuf.sobelSampleStep);
}
