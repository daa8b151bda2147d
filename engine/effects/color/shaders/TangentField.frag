#version 450
#extension GL_GOOGLE_include_directive : require
// The direction of least change of the pixel's own structure tensor.
layout(location = 0) out vec4 fragColor;
#include "StructureTensor.glsl"
#include "TangentFieldDirection.glsl"

void main()
{
    fragColor = leastChangeDirection(structureTensor());
}
