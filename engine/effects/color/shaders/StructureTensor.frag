#version 450
#extension GL_GOOGLE_include_directive : require
// The structure tensor as it is, for a half-float target.
layout(location = 0) out vec4 fragColor;
#include "StructureTensor.glsl"

void main()
{
    fragColor = vec4(structureTensor(), 1.0);
}
